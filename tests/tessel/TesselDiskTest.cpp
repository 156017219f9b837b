// TESSEL_HDD_Download against tarvisim's 8051 board disk loader.
#include "LoaderHarness.h"
#include "TesselBoard.h"
#include "comms/CComms.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

// 0x80000 is 524288 bytes, 512 KB, the exact disk file size the tests expect; longer images are
// cut here.
constexpr size_t DiskSize = 0x80000;

// Seed 7 makes every image of a given size identical, and the bytes are returned for later
// comparison.
std::vector<unsigned char> writeImage(const std::string& path, size_t size)
{
    std::vector<unsigned char> bytes(size);
    std::mt19937 random(7);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<unsigned char>(random()); });
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), size);
    return bytes;
}

// blocks counts "Success writing" texts; 1000 bytes give 512 + 488, 2 blocks, and DiskSize + 1000
// gives 1024 full 512-byte blocks.
struct ImageCase {
    const char* name;
    size_t fileSize;
    std::vector<std::string> blockTexts; // the outcome texts of the first and the last block
    int blocks;
};

class TesselDiskImage : public testing::TestWithParam<ImageCase> {};

TEST_P(TesselDiskImage, WritesTheImageInBlocksUpTo512K)
{
    const ImageCase& c = GetParam();
    TesselBoard board("tessel2");
    ASSERT_TRUE(board.started());
    const std::string path = tempPath("image.bin");
    std::vector<unsigned char> image = writeImage(path, c.fileSize);

    // The log is fetched only after the call, since downloadDisk restarts the recorder.
    EXPECT_EQ(downloadDisk(board.portIndex(), path), 0) << callbackLog().all();
    const LoaderRecorder& log = callbackLog();
    EXPECT_EQ(log.initialCount(), 1);
    EXPECT_EQ(log.texts().front(), "Read From File OK");
    EXPECT_EQ(log.count("Hard Drive Set Type OK"), 2) << log.all();
    // find gives the first occurrence, so the first Set Type OK must precede Erase OK.
    EXPECT_LT(log.find("Hard Drive Set Type OK"), log.find("Hard Drive Erase OK"));
    EXPECT_EQ(log.count("Success writing"), c.blocks);
    const int first = log.find("Success writing");
    ASSERT_GE(first, 0);
    // The first block text is matched in place, and the last block text must be the log's final
    // entry.
    EXPECT_EQ(log.texts()[first], c.blockTexts.front());
    EXPECT_EQ(log.texts().back(), c.blockTexts.back());

    std::vector<unsigned char> disk = board.disk();
    ASSERT_EQ(disk.size(), DiskSize);
    // The image prefix must match, and the rest must read 0xFF. For Small, bytes 0 to 999 match
    // and 1000 to 524287 are 0xFF; for Oversized, written is 524288 and no fill remains.
    const size_t written = std::min(c.fileSize, DiskSize);
    EXPECT_TRUE(std::equal(disk.begin(), disk.begin() + written, image.begin()));
    EXPECT_TRUE(std::all_of(disk.begin() + written, disk.end(), [](unsigned char b) { return b == 0xFF; }));
    std::remove(path.c_str());
}

// The ranges are inclusive hex: 0x3E7 is byte 999, the last of 1000, and 07FE00-07FFFF is the
// 1024th block.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TesselDiskImage,
    testing::Values(ImageCase{"Small",
                              1000,
                              {"Success writing 512 bytes, 000000-0001FF", "Success writing 488 bytes, 000200-0003E7"},
                              2},
                    // Cut at 512 KB without a word about it.
                    ImageCase{"Oversized",
                              DiskSize + 1000,
                              {"Success writing 512 bytes, 000000-0001FF", "Success writing 512 bytes, 07FE00-07FFFF"},
                              1024}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// result is the expected return of the export, and lastTexts the exact tail of the log.
struct DiskFaultCase {
    const char* name;
    std::string fault;
    int result;
    std::vector<std::string> lastTexts;
};

class TesselDiskFault : public testing::TestWithParam<DiskFaultCase> {};

TEST_P(TesselDiskFault, FailsWithTheBoardsAnswer)
{
    const DiskFaultCase& c = GetParam();
    TesselBoard board("tessel2", {c.fault});
    ASSERT_TRUE(board.started());
    const std::string path = tempPath("image.bin");
    writeImage(path, 1000);

    EXPECT_EQ(downloadDisk(board.portIndex(), path), c.result);
    const LoaderRecorder& log = callbackLog();
    // The size check guards the subtraction from end() that builds the tail.
    ASSERT_GE(log.texts().size(), c.lastTexts.size()) << log.all();
    std::vector<std::string> tail(log.texts().end() - c.lastTexts.size(), log.texts().end());
    EXPECT_EQ(tail, c.lastTexts) << log.all();
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TesselDiskFault,
    testing::Values(
        // Only the last of the three exchanges counts.
        DiskFaultCase{"HandshakeAnsweredOnce",
                      "cmdid:handshake+1",
                      2143,
                      {"Hard Drive Set Type...", "Hard Drive Set Type error,ec =2143 data=5ah"}},
        DiskFaultCase{"LastExchangeSilent",
                      "silent:handshake+2",
                      1023,
                      {"Hard Drive Set Type...", "Hard Drive Set Type error,ec =1023 data=55h"}},
        DiskFaultCase{"WriteStatus2",
                      "status:write:2",
                      2143,
                      {"Hard Drive Write error,ec=2143 3 2 251", "Error downloading program, ec=2143"}},
        DiskFaultCase{
            "EraseCheckByte", "checkbyte:erase", 2177, {"Hard Drive Erasing...", "Hard Drive Erase error,ec =2177"}}),
    [](const testing::TestParamInfo<DiskFaultCase>& info) { return std::string(info.param.name); });

// A single fault spec is given; only the return code and the last text are checked.
TEST(TesselDisk, SilentWriteReplyIsAnIncompleteReplyWarning)
{
    TesselBoard board("tessel2", {"silent:write+1"});
    ASSERT_TRUE(board.started());
    const std::string path = tempPath("image.bin");
    writeImage(path, 1000);
    EXPECT_EQ(downloadDisk(board.portIndex(), path), 1023);
    EXPECT_EQ(callbackLog().texts().back(), "Warning, reply from the board is not complete, ec=1023")
        << callbackLog().all();
    std::remove(path.c_str());
}

// holder opens the board's port in this process first, so the export meets a busy port; the named
// PID is therefore this test's own.
TEST(TesselDisk, PortHeldByAnotherProgramIsNamedAndTheDiskLeftAlone)
{
    TesselBoard board("tessel2");
    ASSERT_TRUE(board.started());
    comm_settings settings{board.portIndex(), 115200, 8, 0, 0, 0, 0};
    CComms holder(nullptr, &settings);
    ASSERT_TRUE(holder.IsInitialized());
    const std::string path = tempPath("image.bin");
    writeImage(path, 1000);
    // The disk snapshot is taken before the call; it must be unchanged afterwards because no
    // transfer may happen.
    const std::vector<unsigned char> before = board.disk();

    EXPECT_EQ(downloadDisk(board.portIndex(), path), 0);
    const std::string name = holder.CurrPortName();
    const std::vector<std::string>& texts = callbackLog().texts();
    const auto at = std::find(texts.begin(), texts.end(), "WARNING: Can not open " + name);
    // A distance of 3 puts the warning third from the end; if the warning is missing, at is end()
    // and the distance is 0, so the assertion fails.
    ASSERT_EQ(std::distance(at, texts.end()), 3) << "the last three texts:\n" << callbackLog().all();
    EXPECT_EQ(at[1], name + " is in use by another program (PID " + std::to_string(getpid()) + ")");
    EXPECT_EQ(at[2], "Please check COM port under Tools->Options->Loader");
    EXPECT_EQ(board.disk(), before);
    std::remove(path.c_str());
}

TEST(TesselDisk, EmptyPathNeverOpensThePort)
{
    // Index 239 is COM240, with no board behind it; the empty path fails first, so initialCount
    // stays 0.
    EXPECT_EQ(downloadDisk(239, ""), 2103);
    const LoaderRecorder& log = callbackLog();
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"No filename has been specified", "\nError loading file '', ec=12288"}));
    EXPECT_EQ(log.initialCount(), 0);
}

TEST(TesselDisk, StopFromCallbackEndsAtTheNextBlock)
{
    TesselBoard board("tessel2");
    ASSERT_TRUE(board.started());
    const std::string path = tempPath("image.bin");
    writeImage(path, 4000);
    // The stop rule is set before the call; 4000 bytes would take 8 blocks (7 × 512 + 416), so a
    // count of 1 shows the stop took effect.
    callbackLog().stopAtText("Success writing");
    EXPECT_EQ(downloadDisk(board.portIndex(), path), 0);
    EXPECT_EQ(callbackLog().count("Success writing"), 1);
    EXPECT_EQ(callbackLog().texts().back(), "Download is canceled by the user request.");
    std::remove(path.c_str());
}

TEST(TesselDisk, AStopBeforeTheEraseLeavesTheDiskUntouched)
{
    // Each stop point gets a fresh kept disk and board, so one case cannot leave state for the
    // next.
    for (const char* stopText :
         {"Waiting for board to initialize...", "Hard Drive Set Type OK", "Hard Drive Erasing..."}) {
        const std::string disk = tempPath("kept.img");
        // The disk image is seeded random data filling DiskSize, so any erase or write would
        // change the compared bytes.
        const std::vector<unsigned char> before = writeImage(disk, DiskSize);
        TesselBoard board("tessel2", {}, disk);
        ASSERT_TRUE(board.started());
        const std::string path = tempPath("image.bin");
        // 2048 'Z' bytes differ from the kept image, so a write that slipped through would show in
        // the comparison.
        std::ofstream(path, std::ios::binary) << std::string(2048, 'Z');
        callbackLog().stopAtText(stopText);
        EXPECT_EQ(downloadDisk(board.portIndex(), path), 0) << stopText << "\n" << callbackLog().all();
        EXPECT_EQ(callbackLog().texts().back(), "Download is canceled by the user request.") << callbackLog().all();
        EXPECT_EQ(callbackLog().count("Hard Drive Erase OK"), 0) << stopText;
        EXPECT_TRUE(SimBoard::readFile(disk) == before) << stopText;
        std::remove(path.c_str());
        std::remove(disk.c_str());
    }
}

} // namespace
