// The reporting conventions, the image-file reader and the disk frames.
#include "HexFixture.h"
#include "LoaderRecorder.h"
#include "SimBoard.h"
#include "razo/DiskFrame.h"
#include "razo/ImageFile.h"
#include "razo/LoaderReport.h"
#include "razo/ProgressSteps.h"
#include "razo/ResultCodes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Each test gets its own recorder. calls() returns the events in the order they were delivered.
struct Recorded : ::testing::Test {
    LoaderRecorder recorder;
    const std::vector<LoaderEvent>& calls() const { return recorder.events(); }
};

// The name combines the process id with the tag. The caller removes the file.
std::string tempFile(const std::string& tag, const std::string& content)
{
    std::string path =
        (std::filesystem::temp_directory_path() / ("razo-lc-" + std::to_string(getpid()) + tag)).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

} // namespace

TEST_F(Recorded, MessagesInitialProgressAndStopAnswer)
{
    // The scope installs the recorder's callback until it ends, as the next test shows.
    razo::CallbackScope scope(&LoaderRecorder::callback);
    // Text is formatted printf-style. A false return means the callback did not ask to stop.
    EXPECT_FALSE(razo::LoaderReport::text("Success writing %d bytes, %06X-%06X", 488, 0x200, 0x3E7));
    EXPECT_FALSE(razo::LoaderReport::text("%s", ""));
    EXPECT_FALSE(razo::LoaderReport::initial());
    EXPECT_FALSE(razo::LoaderReport::progress(42));
    // After four recorded calls, the recorder answers stop, which the fifth call returns as true.
    recorder.stopAfterCalls(4);
    EXPECT_TRUE(razo::LoaderReport::text("%s", std::string(700, 'x').c_str()));
    ASSERT_EQ(calls().size(), 5u);
    EXPECT_EQ(calls()[0].text, "Success writing 488 bytes, 000200-0003E7");
    // A text event carries progress -1. The initial event carries initial -1 and no text.
    EXPECT_EQ(calls()[0].progress, -1);
    EXPECT_TRUE(calls()[1].hasText); // an empty text is a text
    EXPECT_EQ(calls()[1].text, "");
    EXPECT_EQ(calls()[2].hasText, false);
    EXPECT_EQ(calls()[2].initial, -1);
    EXPECT_EQ(calls()[3].progress, 42);
    EXPECT_EQ(calls()[3].hasText, false);
    // The 700-character text arrives cut to 511 characters.
    EXPECT_EQ(calls()[4].text.size(), 511u);
}

TEST_F(Recorded, NoCallbackMeansNothingDeliveredAndNoStop)
{
    {
        // The scope ends at once, so no callback remains installed: text goes nowhere and returns
        // false.
        razo::CallbackScope scope(&LoaderRecorder::callback);
    }
    EXPECT_FALSE(razo::LoaderReport::hasCallback());
    EXPECT_FALSE(razo::LoaderReport::text("lost"));
    EXPECT_TRUE(calls().empty());
}

TEST(LoaderReport, InterPacketDelayAcceptsTenTo250)
{
    // The rows run in order. Values below 10 become 10 and values from 10 to 250 are kept. The 251
    // row reads back the 50 left by the row before, and -3 reads back 250.
    LoaderSettings s{};
    for (auto [value, expected] : {std::pair{0, 10}, {9, 10}, {10, 10}, {50, 50}, {251, 50}, {250, 250}, {-3, 250}}) {
        s.interPacketDelay = value;
        razo::LoaderReport::takeDelay(&s);
        EXPECT_EQ(razo::LoaderReport::interPacketDelay(), expected) << value;
    }
    // The delay stays in LoaderReport between calls, so the test puts 10 back for later tests.
    s.interPacketDelay = 10;
    razo::LoaderReport::takeDelay(&s);
}

TEST_F(Recorded, ProgressStepsClampAndThreshold)
{
    razo::CallbackScope scope(&LoaderRecorder::callback);
    // 512 of 1000 bytes is 51.2 per cent, which is reported as 51. Zero bytes reports nothing.
    razo::ProgressSteps steps(1000);  // 512-byte blocks of a 1000-byte image
    EXPECT_FALSE(steps.blockDone(0)); // not above the threshold 0
    EXPECT_FALSE(steps.blockDone(512));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].progress, 51);

    // restart clears the recorded events before the second case.
    recorder.restart();
    // 49 of 50 bytes gives 98.
    razo::ProgressSteps tiny(50); // step at least 1; per cent clamped to 1..99
    tiny.blockDone(49);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].progress, 98);
    EXPECT_EQ(razo::ProgressSteps::clampPercent(0), 1);
    EXPECT_EQ(razo::ProgressSteps::clampPercent(100), 99);
}

TEST_F(Recorded, ImageFileReaderTextsAndCut)
{
    razo::CallbackScope scope(&LoaderRecorder::callback);
    // The buffer is filled with 0xFF and size starts at 99, so the test can see what each call
    // writes.
    std::vector<unsigned char> buffer(8, 0xFF);
    size_t size = 99;
    EXPECT_EQ(razo::ReadImageFile("", buffer.data(), buffer.size(), &size), razo::kErrNoFileName);
    EXPECT_EQ(razo::ReadImageFile("/nonexistent/disk.img", buffer.data(), buffer.size(), &size), razo::kErrOpenFile);
    std::string empty = tempFile("empty", "");
    EXPECT_EQ(razo::ReadImageFile(empty.c_str(), buffer.data(), buffer.size(), &size), razo::kErrEmptyFile);
    // An empty file sets size to 0 as well as returning kErrEmptyFile.
    EXPECT_EQ(size, 0u);
    std::string longer = tempFile("long", "0123456789AB");
    // The 12-byte file is cut to the buffer's 8 bytes and still counts as success.
    EXPECT_EQ(razo::ReadImageFile(longer.c_str(), buffer.data(), buffer.size(), &size), 0);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "01234567");

    // Each call reports exactly one text, including the successful one.
    std::vector<std::string> expected{
        "No filename has been specified",
        "ERROR: Opening file '/nonexistent/disk.img'",
        "ERROR: File '" + empty + "' has 0 size or could not be read",
        "Read From File OK",
    };
    EXPECT_EQ(recorder.texts(), expected);
    std::remove(empty.c_str());
    std::remove(longer.c_str());
}

// A named pipe blocks an ordinary open for ever and a device never ends: the
// readers refuse both, and a link to nothing, at the open.
TEST_F(Recorded, ReadersOpenOnlyRegularFiles)
{
    // The directory name includes the process id so parallel runs do not collide.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("razo-lc-kinds-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string pipe = (dir / "pipe.bin").string();
    const std::string zero = (dir / "zero.bin").string();
    const std::string dangling = (dir / "dangling.bin").string();
    // The three entries are a FIFO, a link to a device and a link to nothing.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), dangling.c_str()), 0);
    for (const std::string& path : {pipe, zero, dangling}) {
        std::vector<unsigned char> buffer(64);
        size_t size = 99;
        // The callback belongs to the thread that runs the reader, as in an export.
        EXPECT_EQ(bounded(10,
                          [&] {
                              // The scope is created inside the lambda, so it belongs to whichever
                              // thread runs the reader.
                              razo::CallbackScope scope(&LoaderRecorder::callback);
                              return razo::ReadImageFile(path.c_str(), buffer.data(), buffer.size(), &size);
                          }),
                  razo::kErrOpenFile)
            << path;
        // Asserted first so that back() is never called on an empty list.
        ASSERT_FALSE(recorder.texts().empty()) << path;
        EXPECT_EQ(recorder.texts().back(), "ERROR: Opening file '" + path + "'");
        // The hex reader must refuse the same path at the open too.
        HexRun hex;
        EXPECT_EQ(
            bounded(10, [&] { return razo::ReadHexFile(&hex, path.c_str(), 1, &HexRun::store, &HexRun::report); }), 1)
            << path;
        EXPECT_EQ(hex.messages, std::vector<std::string>{"Cannot open hexFile for reading."}) << path;
    }
    // remove_all deletes the FIFO and both links together with the directory.
    std::filesystem::remove_all(dir);
}

TEST(DiskFrame, FramesPayloadsAndStatusTexts)
{
    // A drive type of 0x104 keeps only 0x04 in byte 1. All frame bytes summed modulo 256 come to
    // zero.
    auto info = razo::diskFrame(razo::DiskCommand::FileInfo, 0x104, 1, 14);
    EXPECT_EQ(info[0], 0x05);
    EXPECT_EQ(info[1], 0x04); // low byte of the drive type only
    EXPECT_EQ(info[2], 1);
    EXPECT_EQ(info[6], 14);
    EXPECT_EQ(info[7], 0);
    unsigned sum = 0;
    for (auto b : info)
        sum += b;
    EXPECT_EQ(sum & 0xFF, 0u);

    // Between byte 2 and the check byte, the address 0x00123456 appears little-endian as 56 34 12
    // 00, followed by 512 as 00 02.
    auto write = razo::diskFrame(razo::DiskCommand::Write, 4, 0x00123456, 512);
    EXPECT_EQ((std::vector<unsigned char>(write.begin() + 2, write.end() - 1)),
              (std::vector<unsigned char>{0x56, 0x34, 0x12, 0x00, 0x00, 0x02}));

    const unsigned char path[] = "/web/index.htm";
    // Fourteen path bytes plus one check byte make 15, and the total again sums to zero modulo
    // 256.
    auto payload = razo::diskPayload(path, 14);
    ASSERT_EQ(payload.size(), 15u);
    sum = 0;
    for (auto b : payload)
        sum += b;
    EXPECT_EQ(sum & 0xFF, 0u);

    // Status numbers map to fixed texts.
    EXPECT_STREQ(razo::diskStatusText(0), "Success.");
    EXPECT_STREQ(razo::diskStatusText(7), "Cannot initialize hard drive. Possible hard drive is not formatted.");
    EXPECT_STREQ(razo::diskStatusText(11), "Tried to write to unknown file.");
    EXPECT_STREQ(razo::diskStatusText(12), "Unknown Error in Uart0Loader.");
    EXPECT_STREQ(razo::diskStatusText(255), "Common Uart0Loader error..");
}
