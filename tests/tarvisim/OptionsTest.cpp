// Command line, start-up and shutdown of the simulator itself, and pacing.
#include "DiskFrames.h"
#include "SimHarness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

TEST(Options, RejectsBadCommandLines)
{
    // Each must fail with exit status 2 and a message carrying the "tarvisim: " prefix.
    const std::vector<std::string> bad[] = {
        {"--board", "nosuch"},
        {"--fault", "explode:write"},
        {"--fault", "status:write"}, // no value
        {"--fault", "silent"},       // no command
        {"--fault", "status:write:x"},
        {"--fault", "silent:write@-1"},
        {"--disk-size", "0"},
        {"--flash"},
        {"--bogus"},
    };
    for (const auto &args : bad) {
        std::vector<std::string> argv{tarvisimPath()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string out;
        EXPECT_EQ(runProgram(argv, &out, 10s), 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(out.find("tarvisim: "), std::string::npos) << out;
    }
    std::string help;
    // Help exits with 0 and names the --fault option.
    EXPECT_EQ(runProgram({tarvisimPath(), "--help"}, &help, 10s), 0);
    EXPECT_NE(help.find("--fault"), std::string::npos);
}

TEST(Options, CreatesImagesAndKeepsExistingOnes)
{
    ScratchDir dir;
    std::vector<uint8_t> disk = randomBytes(64 * 1024, 5);
    writeFile(dir.file("disk.img"), disk);
    {
        SimProcess sim({"--flash", dir.file("flash.bin"), "--disk", dir.file("disk.img")});
        ASSERT_TRUE(sim.started());
        EXPECT_EQ(sim.stop(), 0); // SIGTERM is a clean exit
    }
    // A missing flash file is created as 0x80000 erased bytes, while the existing disk is left as
    // it was.
    EXPECT_EQ(readFile(dir.file("flash.bin")), std::vector<uint8_t>(0x80000, 0xFF));
    EXPECT_EQ(readFile(dir.file("disk.img")), disk);

    SimProcess sized({"--disk", dir.file("new.img"), "--disk-size", "256"});
    ASSERT_TRUE(sized.started());
    // --disk-size is in KB: 256 gives 262144 bytes of 0xFF.
    EXPECT_EQ(readFile(dir.file("new.img")), std::vector<uint8_t>(256 * 1024, 0xFF));

    // A short flash file (a raw firmware) is padded; a too large one is
    // refused rather than cut.
    std::vector<uint8_t> firmware = randomBytes(1000, 6);
    writeFile(dir.file("short.bin"), firmware);
    SimProcess padded({"--flash", dir.file("short.bin")});
    ASSERT_TRUE(padded.started());
    // The 1000 firmware bytes are kept and padded with 0xFF up to the flash size.
    firmware.resize(0x80000, 0xFF);
    EXPECT_EQ(readFile(dir.file("short.bin")), firmware);
    std::vector<uint8_t> big = randomBytes(0x80001, 8);
    writeFile(dir.file("big.bin"), big);
    std::string out;
    // Both refusals exit with 1 and leave the files untouched: one flash file is a byte too large,
    // and one 64 KB disk is larger than 32 KB.
    EXPECT_EQ(runProgram({tarvisimPath(), "--flash", dir.file("big.bin")}, &out, 10s), 1) << out;
    EXPECT_EQ(runProgram({tarvisimPath(), "--disk", dir.file("disk.img"), "--disk-size", "32"}, &out, 10s), 1) << out;
    EXPECT_EQ(readFile(dir.file("big.bin")), big);
    EXPECT_EQ(readFile(dir.file("disk.img")), disk);
}

TEST(Pacing, RepliesWaitForTheWireAtTheRateThePcSet)
{
    using namespace DiskFrames;
    SimProcess sim({"--pace"});
    ASSERT_TRUE(sim.started());
    PtyClient port(sim.device(), 19200);
    ASSERT_TRUE(handshake(port));
    // 9 + 513 bytes in, 3 out, 10 bits each at 19200 baud: at least 273 ms.
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(command(port, writeCmd, 0, randomBytes(512, 1)), reply(writeCmd, 0));
    auto elapsed = std::chrono::steady_clock::now() - start;
    // 525 bytes of 10 bits at 19200 baud take about 273 ms, so 270 leaves a little room.
    EXPECT_GE(elapsed, 270ms);
}

TEST(Stats, CountsTheBytesOfEachSession)
{
    using namespace DiskFrames;
    SimProcess sim({"--stats"});
    ASSERT_TRUE(sim.started());
    // Two sessions on one simulator show that the counts start again from zero.
    for (int session = 0; session < 2; ++session) {
        PtyClient port(sim.device());
        ASSERT_TRUE(handshake(port));
        EXPECT_EQ(command(port, verify), reply(verify, 7));
        // Closing the port ends the session, and the simulator then prints its counts.
        port.close();
        // 1 + 9 bytes in, 1 + 3 out; counted afresh for each session.
        EXPECT_EQ(sim.readLine(), "session: received 10 bytes, sent 4 bytes");
    }
}

TEST(Options, LinkGivesTheDeviceAFixedName)
{
    using namespace DiskFrames;
    ScratchDir dir;
    std::string link = dir.file("ttyTARVI");
    writeFile(dir.file("plain"), {1, 2, 3});
    std::string out;
    // Never replaces a file that is not a link.
    EXPECT_EQ(runProgram({tarvisimPath(), "--link", dir.file("plain")}, &out, 10s), 1) << out;
    // The refused run leaves the plain file's bytes as they were.
    EXPECT_EQ(readFile(dir.file("plain")), (std::vector<uint8_t>{1, 2, 3}));
    {
        SimProcess sim({"--link", link});
        ASSERT_TRUE(sim.started());
        PtyClient port(link);
        EXPECT_TRUE(handshake(port));
    }
    // symlink_status also finds a dangling link, so this shows the link itself is gone once the
    // simulator has stopped.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}
