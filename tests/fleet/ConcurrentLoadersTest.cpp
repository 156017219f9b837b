// Two loader runs at once in one process, each on its own simulated board
// and thread: every run hears only its own reports and every board ends with
// its own content.
#include "HexWriter.h"
#include "LoaderRecorder.h"
#include "SimBoard.h"
#include "varnik/varnik.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

constexpr int kComA = 41;
constexpr int kComB = 42;

// What one thread's loader run reported. The loaders' callback carries no
// context, so each run finds its log through a thread-local pointer.
struct RunLog {
    std::vector<std::string> texts;
    int percentReports = 0;
};
thread_local RunLog* t_log = nullptr;

void record(int progress, LoaderMessage* message)
{
    if (!t_log)
        return;
    if (message->text)
        t_log->texts.emplace_back(message->text);
    if (progress != -1)
        ++t_log->percentReports;
    message->cancel = 0;
}

struct LoaderRun {
    std::function<int()> call;
    RunLog log;
    int result = -1;
};

// Starts both runs together and waits for both, within one deadline.
void runBoth(LoaderRun& a, LoaderRun& b)
{
    bounded(150, [&] {
        auto go = [](LoaderRun* run) {
            t_log = &run->log;
            run->result = run->call();
            t_log = nullptr;
        };
        std::thread first(go, &a);
        std::thread second(go, &b);
        first.join();
        second.join();
        return 0;
    });
}

std::vector<unsigned char> randomBytes(size_t count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> out(count);
    for (auto& b : out)
        b = static_cast<unsigned char>(rng());
    return out;
}

std::string text(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& line : lines)
        all += line + "\n";
    return all;
}

// A flash of zeros, so that every programmed byte shows that it was written.
std::string zeroFlash(const SimBoard& scratch, const std::string& name)
{
    std::string path = scratch.dir() + "/" + name;
    SimBoard::writeFile(path, std::vector<unsigned char>(0x80000, 0x00));
    return path;
}

// The flash words the boot loader's checksum vector rewrites (0x14).
bool sameApartFromVector(const std::vector<unsigned char>& flash, const std::vector<unsigned char>& data, size_t at)
{
    for (size_t i = 0; i < data.size(); ++i)
        if ((at + i < 0x14 || at + i >= 0x18) && flash[at + i] != data[i])
            return false;
    return true;
}

} // namespace

TEST(ConcurrentLoaders, TwoFirmwareUpgradesFromDifferentHexFiles)
{
    SimBoard scratch(kComA + 10); // only for its folder
    std::string flashA = zeroFlash(scratch, "a.bin"), flashB = zeroFlash(scratch, "b.bin");
    SimBoard boardA(kComA, {"--flash", flashA});
    SimBoard boardB(kComB, {"--flash", flashB});
    ASSERT_TRUE(boardA.running() && boardB.running());

    // A: 8 KB at 0 in two halves, the second through a segment base
    // (type 02, 0x0100 * 16). B: 4 KB placed at 0x10000 through a linear
    // base (type 04), so a base leaking from one reader to the other moves
    // the bytes.
    auto dataA = randomBytes(0x2000, 1);
    auto dataB = randomBytes(0x1000, 2);
    std::string hexA = hexData(0, {dataA.begin(), dataA.begin() + 0x1000}) + hexRecord(2, 0, {0x01, 0x00}) +
                       hexData(0, {dataA.begin() + 0x1000, dataA.end()}) + kHexEnd;
    std::string hexB = hexRecord(4, 0, {0x00, 0x01}) + hexData(0, dataB) + kHexEnd;
    std::string pathA = scratch.dir() + "/a.hex", pathB = scratch.dir() + "/b.hex";
    SimBoard::writeFile(pathA, {hexA.begin(), hexA.end()});
    SimBoard::writeFile(pathB, {hexB.begin(), hexB.end()});

    LoaderSettings settingsA = boardSettings(kComA), settingsB = boardSettings(kComB);
    // Different delays, each run keeps its own (B has the most blocks).
    settingsA.interPacketDelay = 30;
    settingsB.interPacketDelay = 10;
    LoaderRun a{[&] { return VARNIK_Download(&settingsA, pathA.c_str(), &record); }};
    LoaderRun b{[&] { return VARNIK_Download(&settingsB, pathB.c_str(), &record); }};
    runBoth(a, b);

    ASSERT_EQ(a.result, 0) << text(a.log.texts);
    ASSERT_EQ(b.result, 0) << text(b.log.texts);
    // Each run heard its own dialogue to its end, and nothing of the other's.
    for (LoaderRun* run : {&a, &b}) {
        ASSERT_FALSE(run->log.texts.empty());
        EXPECT_EQ(run->log.texts.back(), "Download is completed") << text(run->log.texts);
        EXPECT_EQ(std::count(run->log.texts.begin(), run->log.texts.end(), "Unlock OK"), 1) << text(run->log.texts);
        EXPECT_GT(run->log.percentReports, 0);
    }
    EXPECT_EQ(std::count(a.log.texts.begin(), a.log.texts.end(), "Downloading '" + pathA + "'..."), 1);
    EXPECT_EQ(std::count(a.log.texts.begin(), a.log.texts.end(), "Downloading '" + pathB + "'..."), 0);
    EXPECT_EQ(std::count(b.log.texts.begin(), b.log.texts.end(), "Downloading '" + pathB + "'..."), 1);
    EXPECT_NE(std::find(b.log.texts.begin(), b.log.texts.end(), "Success writing 4096 bytes, 00010000-00010FFF"),
              b.log.texts.end())
        << text(b.log.texts);

    auto programmedA = SimBoard::readFile(flashA);
    auto programmedB = SimBoard::readFile(flashB);
    ASSERT_EQ(programmedA.size(), 0x80000u);
    ASSERT_EQ(programmedB.size(), 0x80000u);
    EXPECT_TRUE(sameApartFromVector(programmedA, dataA, 0));
    EXPECT_TRUE(std::equal(dataB.begin(), dataB.end(), programmedB.begin() + 0x10000));
    // Below its program B's blocks are erased flash (0xFF); A never reached
    // 0x10000, so its zeros stay there.
    EXPECT_TRUE(std::all_of(programmedB.begin() + 0x20, programmedB.begin() + 0x10000,
                            [](unsigned char c) { return c == 0xFF; }));
    EXPECT_TRUE(std::all_of(programmedA.begin() + 0x10000, programmedA.begin() + 0x11000,
                            [](unsigned char c) { return c == 0; }));
}

TEST(ConcurrentLoaders, TwoFileSendsEndOnTheirOwnDisks)
{
    SimBoard scratch(kComA + 10);
    std::string diskA = scratch.dir() + "/a.img", diskB = scratch.dir() + "/b.img";
    for (const auto& disk : {diskA, diskB})
        ASSERT_EQ(std::system(("truncate -s 1M " + disk + " && mkfs.fat -F 12 " + disk + " >/dev/null").c_str()), 0);
    SimBoard boardA(kComA, {"--disk", diskA});
    SimBoard boardB(kComB, {"--disk", diskB});
    ASSERT_TRUE(boardA.running() && boardB.running());

    auto contentA = randomBytes(5000, 3);
    auto contentB = randomBytes(2100, 4);
    std::string sourceA = scratch.dir() + "/a.htm", sourceB = scratch.dir() + "/b.htm";
    SimBoard::writeFile(sourceA, contentA);
    SimBoard::writeFile(sourceB, contentB);

    LoaderSettings settingsA = boardSettings(kComA), settingsB = boardSettings(kComB);
    LoaderRun a{[&] { return VARNIK_HDD_DownloadToFAT(&settingsA, sourceA.c_str(), "/web/a.htm", &record); }};
    LoaderRun b{[&] { return VARNIK_HDD_DownloadToFAT(&settingsB, sourceB.c_str(), "/b.htm", &record); }};
    runBoth(a, b);

    ASSERT_EQ(a.result, 0) << text(a.log.texts);
    ASSERT_EQ(b.result, 0) << text(b.log.texts);
    EXPECT_EQ(a.log.texts.front(), "Initialize COM41 at 115200 ...");
    EXPECT_EQ(b.log.texts.front(), "Initialize COM42 at 115200 ...");
    EXPECT_EQ(a.log.texts.back(), "Sent 5000/5000 bytes") << text(a.log.texts);
    EXPECT_EQ(b.log.texts.back(), "Sent 2100/2100 bytes") << text(b.log.texts);

    std::string backA = scratch.dir() + "/back-a", backB = scratch.dir() + "/back-b";
    ASSERT_EQ(std::system(("mcopy -n -i " + diskA + " ::/web/a.htm " + backA).c_str()), 0);
    ASSERT_EQ(std::system(("mcopy -n -i " + diskB + " ::/b.htm " + backB).c_str()), 0);
    EXPECT_EQ(SimBoard::readFile(backA), contentA);
    EXPECT_EQ(SimBoard::readFile(backB), contentB);
    // Each disk holds only its own file.
    EXPECT_NE(std::system(("mdir -i " + diskA + " ::/b.htm >/dev/null 2>&1").c_str()), 0);
    EXPECT_NE(std::system(("mdir -i " + diskB + " ::/web >/dev/null 2>&1").c_str()), 0);
}
