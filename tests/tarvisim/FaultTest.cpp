// Misbehaviour on request: each --fault kind shows on the wire as asked.
#include "DiskFrames.h"
#include "SimHarness.h"

#include <gtest/gtest.h>
#include <thread>

using namespace DiskFrames;

namespace {

struct DiskFaultCase {
    const char *fault;
    uint8_t command;
    std::vector<uint8_t> expected; // reply bytes, in order of three commands
};

// Waits (up to 2 s, for a loaded machine) for the bytes expected, then takes
// whatever else follows at once, so that missing and extra bytes both show.
std::vector<uint8_t> answer(PtyClient &port, std::size_t expected)
{
    std::vector<uint8_t> got = port.read(expected, 2000ms);
    std::vector<uint8_t> extra = port.readQuiet(expected ? 30ms : 150ms);
    got.insert(got.end(), extra.begin(), extra.end());
    return got;
}

std::string show(const std::vector<uint8_t> &bytes)
{
    std::string s;
    for (uint8_t b : bytes)
        s += std::to_string(b) + " ";
    return s;
}

} // namespace

TEST(Faults, DiskLoaderRepliesAreSpoiledAsAsked)
{
    const uint8_t v = verify;
    const DiskFaultCase cases[] = {
        {"status:verify:5", v, {v, 5, uint8_t(-(v + 5)), v, 5, uint8_t(-(v + 5)), v, 5, uint8_t(-(v + 5))}},
        {"checkbyte:7",
         v,
         {v, 7, uint8_t(-(v + 7) ^ 0x5A), v, 7, uint8_t(-(v + 7) ^ 0x5A), v, 7, uint8_t(-(v + 7) ^ 0x5A)}},
        {"cmdid:verify",
         v,
         {v + 1, 7, uint8_t(-(v + 1 + 7)), v + 1, 7, uint8_t(-(v + 1 + 7)), v + 1, 7, uint8_t(-(v + 1 + 7))}},
        {"partial:verify", v, {v, 7, v, 7, v, 7}},
        {"partial:0x07:1", v, {v, v, v}},
        {"silent:verify", v, {}},
        // skip one, spoil one, then behave
        {"status:erase:1+1@1",
         erase,
         {erase, 0, uint8_t(-erase), erase, 1, uint8_t(-(erase + 1)), erase, 0, uint8_t(-erase)}},
    };
    for (const DiskFaultCase &c : cases) {
        SimProcess sim({"--fault", c.fault});
        ASSERT_TRUE(sim.started()) << c.fault;
        PtyClient port(sim.device());
        ASSERT_TRUE(handshake(port)) << c.fault;
        std::vector<uint8_t> got;
        for (int i = 0; i < 3; ++i) {
            port.send(frame(c.command, 4, 0, 0));
            auto part = answer(port, c.expected.size() / 3);
            got.insert(got.end(), part.begin(), part.end());
        }
        EXPECT_EQ(show(got), show(c.expected)) << c.fault;
    }
}

TEST(Faults, HandshakeCanBeWrongOrMissing)
{
    const struct {
        const char *fault;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"silent:handshake", {}},
        {"cmdid:handshake", {0x5A}},
        {"status:handshake:0x55", {0x55}},
        {"silent:handshake@1", {0xA5}}, // the first exchange fails, the second not
    };
    for (const auto &c : cases) {
        SimProcess sim({"--fault", c.fault});
        PtyClient port(sim.device());
        port.send(std::vector<uint8_t>{0xA5});
        if (std::string(c.fault).ends_with("@1")) {
            EXPECT_TRUE(answer(port, 0).empty()) << c.fault;
            port.send(std::vector<uint8_t>{0xA5});
        }
        auto first = answer(port, c.expected.size());
        EXPECT_EQ(first, c.expected) << c.fault;
    }
}

TEST(Faults, IspAnswersAreSpoiledAsAsked)
{
    const struct {
        std::vector<std::string> faults;
        std::string send;
        std::string expected;
    } cases[] = {
        {{"silent:?"}, "?", ""},
        {{"partial:?:5"}, "?", "Synch"},
        {{"status:J:1"}, "J\r\n", "1\r\n"},
        {{"partial:J:3"}, "J\r\n", "0\r\n"},
        {{"silent:U"}, "U 23130\r\n", ""},
        {{"checksum"}, "W 1073742336 4\r\n$\\/#P\\```\r\n960\r\n", "0\r\nRESEND\r\n"},
        {{"checksum:ERROR"}, "W 1073742336 4\r\n$\\/#P\\```\r\n960\r\n", "0\r\nERROR\r\n"},
        {{"checksum@1"}, "W 1073742336 4\r\n$\\/#P\\```\r\n960\r\n$\\/#P\\```\r\n960\r\n", "0\r\nRESEND\r\nOK\r\n"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args;
        for (const std::string &f : c.faults)
            args.insert(args.end(), {"--fault", f});
        SimProcess sim(args);
        PtyClient port(sim.device());
        if (c.send != "?") {
            // Get to the command prompt with echo off.
            port.send("?");
            port.readUntil("\r\n");
            port.send("Synchronized\r\n14746\r\nA 0\r\n");
            port.readUntil("A 0\r\n0\r\n");
        }
        port.send(c.send);
        auto got = answer(port, c.expected.size());
        EXPECT_EQ(std::string(got.begin(), got.end()), c.expected) << c.faults[0];
    }
}

// A PC that sends rubbish (wrong rate, wrong program on the port) must not
// crash or wedge the board: the next session works as usual.
TEST(Garbage, SurvivesRandomBytesInEitherDialogue)
{
    SimProcess sim({"--stats"});
    ASSERT_TRUE(sim.started());
    for (uint8_t opening : {uint8_t('?'), uint8_t(0xA5)}) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            {
                PtyClient port(sim.device());
                std::vector<uint8_t> rubbish = randomBytes(20000, seed);
                rubbish.insert(rubbish.begin(), opening);
                port.send(rubbish);
                port.readQuiet(50ms);
            }
            // The simulator has seen the port close once it reports the session.
            ASSERT_EQ(sim.readLine(5000ms).rfind("session:", 0), 0u);
            {
                PtyClient port(sim.device());
                ASSERT_TRUE(handshake(port)) << int(opening) << " " << seed;
                EXPECT_EQ(command(port, verify), reply(verify, 7));
                port.send("?");
                EXPECT_EQ(port.readUntil("\r\n"), "Synchronized\r\n");
            }
            ASSERT_EQ(sim.readLine(5000ms).rfind("session:", 0), 0u);
        }
    }
}
