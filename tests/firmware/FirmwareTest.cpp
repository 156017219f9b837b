// The demo firmware in the program folder: each file is Intel HEX that
// srec_cat reads, fits its chip, and lands unchanged in the simulated
// board's flash through the loader that "Firmware Upgrade" calls.
#include "LoaderRecorder.h"
#include "SimBoard.h"
#include "tessel/tessel.h"
#include "varnik/varnik.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct FirmwareCase {
    const char* name;
    const char* path; // below the program folder
    bool arm;
};

const FirmwareCase kFirmware[] = {
    {"arm", "Firmware/TARVI-ARM/tarvimax.hex", true},     {"ram", "Firmware/TARVI-RAM/web_RAM.hex", false},
    {"flash", "Firmware/TARVI-RAM/web_FLASH.hex", false}, {"mmc", "Firmware/TARVI-MMC/web_MMC.hex", false},
    {"i2c", "Firmware/TARVI-I2C/web_I2C.hex", false},
};

// The LPC2148's flash; the T89C51Rx2 boot loader programs up to 0xF7FF.
constexpr std::size_t kArmFlashSize = 0x80000;
constexpr std::size_t kMcs51CodeLimit = 0xF800;
constexpr int kCom = 71;

std::string programFile(const FirmwareCase& c) { return std::string(RAZO_BIN_DIR) + "/" + c.path; }

std::string scratchFolder()
{
    char pattern[] = "/tmp/razo-firmware-XXXXXX";
    const char* dir = mkdtemp(pattern);
    return dir ? dir : "";
}

// What the file places from address 0, gaps filled with 0xFF (erased
// flash), as srec_cat reads it; empty when srec_cat refuses the file.
std::vector<unsigned char> imageOf(const std::string& hexPath, const std::string& scratch)
{
    const std::string binary = scratch + "/image.bin";
    const std::string command = "srec_cat '" + hexPath + "' -intel -fill 0xFF -over '" + hexPath + "' -intel -o '" +
                                binary + "' -binary 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    return SimBoard::readFile(binary);
}

std::uint32_t word(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t(bytes[at + 3]) << 24;
}

class DemoFirmware : public testing::TestWithParam<FirmwareCase> {};

} // namespace

TEST_P(DemoFirmware, IsIntelHexThatFitsItsChip)
{
    const FirmwareCase& c = GetParam();
    ASSERT_TRUE(fs::is_regular_file(programFile(c))) << programFile(c);
    const std::string scratch = scratchFolder();
    const std::vector<unsigned char> image = imageOf(programFile(c), scratch);
    fs::remove_all(scratch);
    ASSERT_FALSE(image.empty()) << "srec_cat cannot read " << programFile(c);

    if (c.arm) {
        ASSERT_GE(image.size(), 32u);
        EXPECT_LE(image.size(), kArmFlashSize);
        // The boot loader runs user code only when the eight vectors add up to 0.
        std::uint32_t sum = 0;
        for (std::size_t at = 0; at < 32; at += 4)
            sum += word(image, at);
        EXPECT_EQ(sum, 0u);
        EXPECT_NE(word(image, 0x14), 0xFFFFFFFFu);
    } else {
        EXPECT_LE(image.size(), kMcs51CodeLimit);
        EXPECT_EQ(image[0], 0x02) << "the reset vector is a long jump";
    }
}

TEST_P(DemoFirmware, LoaderWritesItIntoTheBoardsFlash)
{
    const FirmwareCase& c = GetParam();
    SimBoard board(kCom, c.arm ? std::vector<std::string>{} : std::vector<std::string>{"--board", "tessel2"});
    ASSERT_TRUE(board.running());
    const std::vector<unsigned char> image = imageOf(programFile(c), board.dir());
    ASSERT_FALSE(image.empty());

    LoaderRecorder recorder;
    LoaderSettings settings = boardSettings(kCom);
    settings.interPacketDelay = 10;
    const std::string path = programFile(c);
    const int rc = bounded(120, [&] {
        return c.arm ? VARNIK_Download(&settings, path.c_str(), &LoaderRecorder::callback)
                     : TESSEL_Download(&settings, path.c_str(), &LoaderRecorder::callback);
    });
    ASSERT_EQ(rc, 0) << recorder.dump();

    const std::vector<unsigned char> flash = board.flash();
    ASSERT_GE(flash.size(), image.size());
    // Unchanged: a correct vector checksum needs no fixing by the loader.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
}

INSTANTIATE_TEST_SUITE_P(Files, DemoFirmware, testing::ValuesIn(kFirmware),
                         [](const testing::TestParamInfo<FirmwareCase>& info) { return std::string(info.param.name); });

// The generator refuses a word list it cannot make a bootable image of and
// leaves no file behind.
TEST(Lpchex, RefusesBrokenWordListsWithoutWritingAFile)
{
    struct Case {
        const char* name;
        const char* words;
    };
    const std::string vectors = "E59FF018\nE59FF018\nE59FF018\nE59FF018\nE59FF018\n";
    const std::string tail = "E59FF018\nE59FF018\n";
    const Case cases[] = {
        {"no checksum", "E59FF018\nE59FF018\n"},
        {"checksum not at 0x14", "checksum\nE59FF018\n"},
        {"not hexadecimal", "E59FF0G8\n"},
        {"wider than a word", "1E59FF018\n"},
        {"two words on a line", "E59FF018 E59FF018\n"},
        {"fewer than eight vectors", "E59FF018\nE59FF018\nE59FF018\nE59FF018\nE59FF018\nchecksum\n"},
    };
    const std::string scratch = scratchFolder();
    const std::string out = scratch + "/out.hex";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string words = scratch + "/words.txt";
        std::ofstream(words) << c.words;
        const std::string command = std::string(RAZO_LPCHEX) + " '" + words + "' '" + out + "' 2>/dev/null";
        EXPECT_NE(std::system(command.c_str()), 0);
        EXPECT_FALSE(fs::exists(out));
    }
    // The same vectors with the checksum in place make an image.
    std::ofstream(scratch + "/good.txt") << vectors << "checksum ; vector sum\n" << tail;
    const std::string command = std::string(RAZO_LPCHEX) + " '" + scratch + "/good.txt' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(out));
    fs::remove_all(scratch);
}
