// Cross-check of the ISP boot loader against a tool nobody here wrote:
// Debian's lpc21isp programs a HEX file into the simulator.
#include "SimHarness.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

uint32_t wordAt(const std::vector<uint8_t> &bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

} // namespace

TEST(Lpc21isp, ProgramsARandomHexFileIntoTheFlashImage)
{
    ScratchDir dir;
    // Ten 4 KB blocks: the 4 KB sectors 0-7 and the start of the 32 KB sector 8
    // (whole blocks, as lpc21isp does not define what pads a last partial one).
    std::vector<uint8_t> data = randomBytes(40960, 7);
    writeFile(dir.file("data.bin"), data);
    std::string output;
    ASSERT_EQ(runProgram({"srec_cat", dir.file("data.bin"), "-binary", "-o", dir.file("data.hex"), "-intel"}, &output),
              0)
        << output;

    SimProcess sim({"--flash", dir.file("flash.bin")});
    ASSERT_TRUE(sim.started());
    // -verify compares every sector with the RAM copy (M) after writing it.
    int rc = runProgram({"lpc21isp", "-verify", "-hex", dir.file("data.hex"), sim.device(), "115200", "14746"}, &output,
                        120s);
    EXPECT_EQ(rc, 0) << output;
    EXPECT_EQ(sim.stop(), 0);

    std::vector<uint8_t> flash = readFile(dir.file("flash.bin"));
    ASSERT_EQ(flash.size(), 0x80000u);
    // lpc21isp stores the vector checksum at 0x14 so the eight vectors add up to 0.
    uint32_t sum = 0;
    for (std::size_t at = 0; at < 32; at += 4)
        sum += wordAt(flash, at);
    EXPECT_EQ(sum, 0u);
    std::vector<uint8_t> expected(0x80000, 0xFF);
    std::memcpy(expected.data(), data.data(), data.size());
    std::memcpy(expected.data() + 0x14, flash.data() + 0x14, 4);
    auto mismatch = std::mismatch(flash.begin(), flash.end(), expected.begin());
    EXPECT_TRUE(mismatch.first == flash.end())
        << "first difference at 0x" << std::hex << (mismatch.first - flash.begin());
}
