// VARNIK_Download against the simulated LPC2000 boot loader.
#include "HexWriter.h"
#include "LoaderRecorder.h"
#include "SimBoard.h"
#include "varnik/varnik.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace {

// Every simulator and download in this file uses this port.
constexpr int kCom = 21;
// The simulated flash is 0x80000 bytes, and the tests compare the whole flash file against this
// size.
constexpr size_t kFlashSize = 0x80000;

std::vector<unsigned char> randomBytes(size_t count, unsigned seed)
{
    // A fixed seed makes the bytes the same on every run. Each byte is the low 8 bits of one
    // generator output.
    std::mt19937 rng(seed);
    std::vector<unsigned char> out(count);
    for (auto& b : out)
        b = static_cast<unsigned char>(rng());
    return out;
}

uint32_t word(const std::vector<unsigned char>& bytes, size_t at)
{
    // Reads little-endian: bytes 01 02 03 04 give 0x04030201. The top byte is cast so the shift by
    // 24 is done unsigned.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

std::string writeHex(const SimBoard& sim, const std::string& text)
{
    // Every call writes the same firmware.hex in the simulator's folder, replacing any earlier
    // file.
    std::string path = sim.dir() + "/firmware.hex";
    SimBoard::writeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
    return path;
}

int download(const std::string& hexPath, int delay = 10)
{
    LoaderSettings s = boardSettings(kCom);
    s.interPacketDelay = delay;
    return bounded(60, [&] { return VARNIK_Download(&s, hexPath.c_str(), &LoaderRecorder::callback); });
}

// The fixed part of the dialogue, up to the unlock.
std::vector<std::string> dialogueTexts()
{
    // These texts are the same for every download that gets past the unlock, whatever the file
    // holds.
    return {"Waiting for board to initialize...",
            "Synchronization...",
            "Success synchronization",
            "Specify 14.746MHz frequency...",
            "Success frequency",
            "Disable Echo...",
            "Echo is disabled",
            "Get Loader Version...",
            "Loader version: 2.12",
            "Get Part ID...",
            "PartID: 67305253",
            "Unlocking..",
            "Unlock OK"};
}

} // namespace

TEST(IspDownload, ProgramsBlocksErasesSectorsAndFixesVectors)
{
    // The flash starts as zeros, so every programmed byte shows an erase happened.
    std::vector<unsigned char> flash(kFlashSize, 0xFF);
    // Only 0x0000 to 0x2FFF is zeroed, the span of the three blocks written. For 0x2000 to 0x2FFF
    // to read 0xFF afterwards, that block must have been erased and written.
    std::fill(flash.begin(), flash.begin() + 0x3000, 0x00);
    char dir[] = "/tmp/razo-flash-XXXXXX";
    // mkdtemp fills in the XXXXXX of dir in place and returns it.
    std::string flashFile = std::string(mkdtemp(dir)) + "/flash.bin";
    SimBoard::writeFile(flashFile, flash);
    SimBoard sim(kCom, {"--flash", flashFile});
    ASSERT_TRUE(sim.running());

    // 0x0000-0x0FFF plainly, 0x1000-0x1FFF through a segment base (0x0100 * 16):
    // the data ends exactly at 0x2000, so a third block of 0xFF goes too.
    auto data = randomBytes(0x2000, 7);
    std::string hex = hexData(0, std::vector<unsigned char>(data.begin(), data.begin() + 0x1000)) +
                      hexRecord(2, 0, {0x01, 0x00}) +
                      hexData(0, std::vector<unsigned char>(data.begin() + 0x1000, data.end())) + kHexEnd;
    std::string path = writeHex(sim, hex);

    LoaderRecorder rec;
    ASSERT_EQ(download(path), 0) << rec.dump();

    uint32_t sum = 0;
    // The seven words at 0x00 to 0x1C, other than the one at 0x14, are summed. Negating the sum
    // makes all eight words total zero mod 2^32. The result is stored little-endian at 0x14 in
    // data, so the flash comparison below covers it too.
    for (size_t at = 0; at < 0x20; at += 4)
        if (at != 0x14)
            sum += word(data, at);
    uint32_t vector = 0u - sum;
    for (int i = 0; i < 4; ++i)
        data[0x14 + static_cast<size_t>(i)] = static_cast<unsigned char>(vector >> (8 * i));

    char vectorText[80];
    std::snprintf(vectorText, sizeof vectorText, "The reserved ARM interrupt vector location (0x0000 0014) = %08X",
                  vector);
    // The vector text comes first, before the board dialogue starts.
    std::vector<std::string> expected{vectorText};
    for (auto& t : dialogueTexts())
        expected.push_back(t);
    expected.push_back("Downloading '" + path + "'...");
    expected.push_back("Success writing 4096 bytes, 00000000-00000FFF");
    expected.push_back("Success writing 4096 bytes, 00001000-00001FFF");
    expected.push_back("Success writing 4096 bytes, 00002000-00002FFF");
    expected.push_back("Download is completed");
    EXPECT_EQ(rec.texts(), expected) << rec.dump();
    EXPECT_EQ(rec.initialCount(), 1);
    // Three blocks are written but only two progress entries are recorded.
    EXPECT_EQ(rec.progress(), (std::vector<int>{49, 99}));
    // The initial notification comes right before "Waiting for board to initialize...".
    EXPECT_EQ(rec.events()[1].initial, -1);

    auto programmed = SimBoard::readFile(flashFile);
    ASSERT_EQ(programmed.size(), kFlashSize);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), programmed.begin()));
    EXPECT_TRUE(std::all_of(programmed.begin() + 0x2000, programmed.begin() + 0x3000,
                            [](unsigned char b) { return b == 0xFF; }));
    std::string trace = sim.trace();
    // The unlock command must appear in the simulator's trace with this argument.
    EXPECT_NE(trace.find("U 23130"), std::string::npos) << trace;
    // The settings ask for 19200; the loader talks at 115200, the rate the
    // simulator's line starts at, so it traces no change of rate.
    EXPECT_EQ(trace.find("line rate"), std::string::npos) << trace;
    std::filesystem::remove_all(std::filesystem::path(flashFile).parent_path());
}

TEST(IspDownload, EndRecordOnlyRunsTheDialogueWithoutBlocks)
{
    SimBoard sim(kCom);
    ASSERT_TRUE(sim.running());
    LoaderRecorder rec;
    ASSERT_EQ(download(writeHex(sim, kHexEnd)), 0) << rec.dump();
    auto texts = rec.texts();
    // With no data, the seven words are 0xFFFFFFFF each. Their sum is -7 mod 2^32, so the vector
    // is 7.
    EXPECT_EQ(texts.front(), "The reserved ARM interrupt vector location (0x0000 0014) = 00000007");
    EXPECT_EQ(texts.back(), "Download is completed");
    EXPECT_TRUE(rec.hasText("Unlock OK"));
    for (const auto& t : texts)
        EXPECT_EQ(t.rfind("Success writing", 0), std::string::npos) << t;
    EXPECT_TRUE(rec.progress().empty());
}

TEST(IspDownload, FileThatCannotBeLoaded)
{
    struct Row {
        const char* name;
        std::string hex;
        std::vector<std::string> tail; // the last texts
    } rows[] = {
        {"record reaching 0x80000",
         hexRecord(4, 0, {0x00, 0x07}) + hexRecord(0, 0xFFFF, {0x11}) + kHexEnd,
         {"Error loading the file.", "\nError loading file '@', ec=1"}},
        {"line without checksum",
         ":0100000055\n" + kHexEnd,
         {"Cannot read checksum byte for the line", "Error parsing the line.", ":0100000055\n",
          "Error loading the file.", "\nError loading file '@', ec=1"}},
    };
    char dir[] = "/tmp/razo-hexfail-XXXXXX";
    std::string folder = mkdtemp(dir);
    for (const auto& r : rows) {
        std::string path = folder + "/bad.hex";
        SimBoard::writeFile(path, std::vector<unsigned char>(r.hex.begin(), r.hex.end()));
        LoaderRecorder rec;
        // No port is opened: COM21 need not exist.
        EXPECT_EQ(download(path), 2103) << r.name;
        auto texts = rec.texts();
        ASSERT_GE(texts.size(), r.tail.size()) << r.name;
        std::vector<std::string> tail(texts.end() - static_cast<long>(r.tail.size()), texts.end());
        std::vector<std::string> expected = r.tail;
        auto& last = expected.back();
        last.replace(last.find('@'), 1, path);
        EXPECT_EQ(tail, expected) << r.name << "\n" << rec.dump();
    }
    LoaderRecorder rec;
    // A missing file gives the same 2103 as a malformed one.
    EXPECT_EQ(download(folder + "/missing.hex"), 2103);
    EXPECT_TRUE(rec.hasText("Cannot open hexFile for reading."));
    std::filesystem::remove_all(folder);
}

TEST(IspDownload, SynchronizationTriesTwice)
{
    struct Row {
        const char* fault;
        int result;
        const char* lastText;
    } rows[] = {
        // The second '?' is answered: the download goes on.
        {"silent:?@1", 0, "Download is completed"},
        // Two silent tries, then the confirmation fails on its missing echo.
        {"silent:?", 1023, "Invalid synchronization"},
    };
    for (const auto& r : rows) {
        SimBoard sim(kCom, {"--fault", r.fault});
        ASSERT_TRUE(sim.running());
        LoaderRecorder rec;
        EXPECT_EQ(download(writeHex(sim, kHexEnd)), r.result) << r.fault << "\n" << rec.dump();
        EXPECT_EQ(rec.texts().back(), r.lastText) << r.fault;
        std::string trace = sim.trace();
        int tries = 0;
        for (size_t at = trace.find("isp: ?"); at != std::string::npos; at = trace.find("isp: ?", at + 1))
            ++tries;
        EXPECT_EQ(tries, 2) << r.fault << "\n" << trace;
    }
}

TEST(IspDownload, FailingStepsEndWithTheirCodes)
{
    struct Row {
        const char* fault;
        std::string lastText;
        int result;
    } rows[] = {
        {"silent:freq", "Invalid frequency", 1023},
        {"status:U:10", "Can't unlock flash Write, Erase, and Go commands, ec = 2143", 2143},
        {"silent:J", "Unknown ID", 1023},
        {"checksum:ERR", "Error downloading program, ec=2143", 2143},
        {"status:E:9", "Error downloading program, ec=2143", 2143},
    };
    auto data = randomBytes(64, 3);
    for (const auto& r : rows) {
        SimBoard sim(kCom, {"--fault", r.fault});
        ASSERT_TRUE(sim.running());
        LoaderRecorder rec;
        EXPECT_EQ(download(writeHex(sim, hexData(0, data) + kHexEnd)), r.result) << r.fault << "\n" << rec.dump();
        EXPECT_EQ(rec.texts().back(), r.lastText) << r.fault;
        EXPECT_FALSE(rec.hasText("Download is completed")) << r.fault;
        // Only the checksum and erase status faults also report the "*** Error ***" text.
        if (std::string(r.fault).rfind("checksum", 0) == 0 || std::string(r.fault).rfind("status:E", 0) == 0) {
            EXPECT_TRUE(rec.hasText("*** Error ***,ec = 2143")) << r.fault;
        }
    }
}

TEST(IspDownload, StopFromTheCallbackEndsAtTheNextBlock)
{
    SimBoard sim(kCom);
    ASSERT_TRUE(sim.running());
    // 0x1800 bytes span two 4096-byte blocks.
    auto data = randomBytes(0x1800, 11); // two blocks
    LoaderRecorder rec;
    // The stop fires on the first block's report, so the block at 0x1000 must never be written.
    rec.stopAtText("Success writing");
    EXPECT_EQ(download(writeHex(sim, hexData(0, data) + kHexEnd)), 0) << rec.dump();
    EXPECT_EQ(rec.texts().back(), "Download is canceled by the user request.");
    EXPECT_FALSE(rec.hasText("Download is completed"));
    EXPECT_FALSE(rec.hasText("Success writing 4096 bytes, 00001000-00001FFF"));
    auto flash = sim.flash();
    ASSERT_EQ(flash.size(), kFlashSize);
    // The comparison starts at 0x20 because the loader rewrites the word at 0x14, which lies in
    // the first 0x20 bytes of data.
    EXPECT_TRUE(std::equal(data.begin() + 0x20, data.begin() + 0x1000, flash.begin() + 0x20));
    // The second block's range must still hold the simulator's untouched 0xFF.
    EXPECT_TRUE(std::all_of(flash.begin() + 0x1000, flash.begin() + 0x2000, [](unsigned char b) { return b == 0xFF; }));
}

TEST(IspDownload, PortThatDoesNotExist)
{
    SimBoard other(22); // some other port exists
    ASSERT_TRUE(other.running());
    // COM21 must not resolve, while COM22 keeps at least one port known.
    unsetenv("RAZOZIRAZ_COM21");
    char dir[] = "/tmp/razo-noport-XXXXXX";
    std::string folder = mkdtemp(dir);
    std::string path = folder + "/end.hex";
    SimBoard::writeFile(path, std::vector<unsigned char>(kHexEnd.begin(), kHexEnd.end()));
    LoaderRecorder rec;
    EXPECT_EQ(download(path), 2143);
    auto texts = rec.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "WARNING: Can not open COM21");
    EXPECT_EQ(texts.back(), "Please check COM port under Tools->Options->Loader");
    std::filesystem::remove_all(folder);
}

TEST(IspDownload, LargeSectorIsErasedOnceForAllItsBlocks)
{
    SimBoard sim(kCom);
    ASSERT_TRUE(sim.running());
    // Blocks 0x8000 and 0x9000 share the 32 KB sector 8: erasing it again
    // for the second block would wipe the first.
    auto data = randomBytes(0x2000, 5);
    // The data covers 0x8000 to 0x9FFF, both inside sector 8.
    std::string hex = hexData(0x8000, data) + kHexEnd;
    LoaderRecorder rec;
    ASSERT_EQ(download(writeHex(sim, hex)), 0) << rec.dump();
    auto flash = sim.flash();
    ASSERT_EQ(flash.size(), kFlashSize);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), flash.begin() + 0x8000));
    std::string trace = sim.trace();
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = trace.find(what); at != std::string::npos; at = trace.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("isp: E 8 8"), 1u) << trace;
    // Sector 7 is expected to be erased once as well, and sector 9, at 0x10000, not at all.
    EXPECT_EQ(count("isp: E 7 7"), 1u);
    EXPECT_EQ(count("isp: E 9 9"), 0u);
    // Blocks 0x8000, 0x9000 and 0xA000 (the data ends at 0xA000): a prepare
    // before the erase and one before each copy.
    EXPECT_EQ(count("isp: P 8 8"), 4u);
    // 36864 is 0x9000: the second block is copied once, 4096 bytes long.
    EXPECT_EQ(count("isp: C 36864 1073742336 4096"), 1u);
}
