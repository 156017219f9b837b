// The LPC2000 ISP boot loader as a PC sees it on the wire.
#include "SimHarness.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

std::string text(const std::vector<uint8_t> &bytes) { return std::string(bytes.begin(), bytes.end()); }

class IspDialogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        port = std::make_unique<PtyClient>(sim.device());
        ASSERT_TRUE(port->isOpen());
    }

    // Synchronises and turns echo off, checking each answer on the way.
    void synchronise()
    {
        port->send("?");
        ASSERT_EQ(port->readUntil("\r\n"), "Synchronized\r\n");
        port->send("Synchronized\r\n");
        ASSERT_EQ(port->readUntil("OK\r\n"), "Synchronized\r\nOK\r\n");
        port->send("14746\r\n");
        ASSERT_EQ(port->readUntil("OK\r\n"), "14746\r\nOK\r\n");
        port->send("A 0\r\n");
        ASSERT_EQ(port->readUntil("A 0\r\n0\r\n"), "A 0\r\n0\r\n");
    }

    // Reads as many bytes as expected (waiting up to 2 s for a loaded
    // machine), then anything extra that follows at once.
    void expectAnswer(const std::string &line, const std::string &expected)
    {
        port->send(line + "\r\n");
        std::vector<uint8_t> got = port->read(expected.size(), 2000ms);
        std::vector<uint8_t> extra = port->readQuiet(30ms);
        got.insert(got.end(), extra.begin(), extra.end());
        EXPECT_EQ(text(got), expected) << line;
    }

    ScratchDir dir;
    SimProcess sim{{"--flash", dir.file("flash.bin"), "--stats"}};
    std::unique_ptr<PtyClient> port;
};

} // namespace

TEST_F(IspDialogue, EchoesCommandsUntilEchoIsTurnedOffAndAgainAfterAReset)
{
    port->send("?");
    EXPECT_EQ(port->readUntil("\r\n"), "Synchronized\r\n");
    port->send("Synchronized\r\n");
    EXPECT_EQ(port->readUntil("OK\r\n"), "Synchronized\r\nOK\r\n");
    port->send("14746\r\n");
    EXPECT_EQ(port->readUntil("OK\r\n"), "14746\r\nOK\r\n");
    expectAnswer("J", "J\r\n0\r\n67305253\r\n");
    expectAnswer("A 0", "A 0\r\n0\r\n");
    expectAnswer("K", "0\r\n12\r\n2\r\n");

    // Closing the port drops DTR on a real board: the ROM starts over once
    // the simulator has seen the port close (its session line).
    port->close();
    ASSERT_EQ(sim.readLine(5000ms).rfind("session:", 0), 0u);
    port = std::make_unique<PtyClient>(sim.device());
    synchronise();
}

TEST_F(IspDialogue, AnswersReturnCodesLikeTheRom)
{
    synchronise();
    struct Step {
        const char *line;
        const char *answer;
    };
    const Step steps[] = {
        {"P 0 0", "0\r\n"},
        {"E 0 0", "15\r\n"}, // CMD_LOCKED before unlock
        {"C 0 1073742336 4096", "15\r\n"},
        {"U 30666", "16\r\n"}, // INVALID_CODE: only 23130 unlocks
        {"U 23130", "0\r\n"},
        {"E 1 1", "9\r\n"}, // SECTOR_NOT_PREPARED (0 was prepared)
        {"P 2 1", "7\r\n"}, // INVALID_SECTOR
        {"P 0 27", "7\r\n"},
        {"P 0", "12\r\n"}, // PARAM_ERROR
        {"P x y", "12\r\n"},
        {"W 1073742337 4", "13\r\n"},        // ADDR_ERROR: not word aligned
        {"W 1073742336 6", "6\r\n"},         // COUNT_ERROR
        {"W 268435456 4", "14\r\n"},         // ADDR_NOT_MAPPED
        {"C 4096 1073742336 4096", "9\r\n"}, // sector 1 not prepared
        {"C 100 1073742336 256", "3\r\n"},   // DST_ADDR_ERROR
        {"C 0 1073742336 100", "6\r\n"},
        {"Z 1", "1\r\n"}, // INVALID_COMMAND
    };
    for (const Step &step : steps)
        expectAnswer(step.line, step.answer);
}

TEST_F(IspDialogue, WritesRamByChecksummedGroupsAndProgramsFlashOnlyByClearingBits)
{
    synchronise();
    expectAnswer("U 23130", "0\r\n");
    // 4 bytes F0 F0 F0 F0 in one uuencoded line; their sum is 960.
    const std::string line = "$\\/#P\\```";
    expectAnswer("W 1073742336 4", "0\r\n");
    port->send(line + "\r\n");
    expectAnswer("961", "RESEND\r\n");
    port->send(line + "\r\n");
    expectAnswer("960", "OK\r\n");
    expectAnswer("P 3 3", "0\r\n");
    expectAnswer("E 3 3", "0\r\n");
    expectAnswer("P 3 3", "0\r\n");
    expectAnswer("C 12288 1073742336 256", "0\r\n");

    // 0F 0F 0F 0F copied without an erase: the cells end up 00.
    expectAnswer("W 1073742336 4", "0\r\n");
    port->send("$#P\\/#P``\r\n");
    expectAnswer("60", "OK\r\n");
    expectAnswer("P 3 3", "0\r\n");
    expectAnswer("C 12288 1073742336 256", "0\r\n");
    expectAnswer("C 12288 1073742336 256", "9\r\n");     // a copy uses up the prepare
    expectAnswer("M 12288 1073742852 252", "0\r\n");     // zeros in flash and RAM
    expectAnswer("M 12288 1073742336 4", "10\r\n0\r\n"); // 00 in flash, 0F in RAM
    expectAnswer("M 12280 12284 8", "10\r\n4\r\n");      // first difference 4 bytes in

    std::vector<uint8_t> flash = readFile(dir.file("flash.bin"));
    ASSERT_EQ(flash.size(), 0x80000u);
    EXPECT_EQ(std::vector<uint8_t>(flash.begin() + 12288, flash.begin() + 12292), std::vector<uint8_t>(4, 0x00));
    EXPECT_EQ(flash[12292], 0x00); // the rest of RAM was 0: 0xFF & 0 = 0
    EXPECT_EQ(flash[12288 + 256], 0xFF);
    EXPECT_EQ(flash[12287], 0xFF);
}

TEST_F(IspDialogue, HandsTheLineToTheDiskLoaderAfterGoAndBack)
{
    synchronise();
    expectAnswer("U 23130", "0\r\n");
    expectAnswer("G 0 A", "0\r\n");
    // The program started by G is the firmware with its disk loader.
    port->send(std::vector<uint8_t>{0xA5});
    EXPECT_EQ(port->read(1), std::vector<uint8_t>{0xA5});
    // Between disk commands a '?' is the boot loader's autobaud again.
    port->send("?");
    EXPECT_EQ(port->readUntil("\r\n"), "Synchronized\r\n");
}
