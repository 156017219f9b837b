// Protocol steps of the 8051 loader against a scripted board: the bytes on
// the line, and when RTS is switched and the pauses fall relative to them.
#include "LoaderRecorder.h"
#include "PicLink.h"
#include "ScriptedPort.h"
#include "Transcript.h"
#include "tessel/tessel.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace razo::test;

// Settings shared by every test here: port 0 at 9600 with 8 data bits. Only TESSEL_SetMode's
// transcript shows this rate; the two download functions open the port at rates of their own
// (115200 and 19200 in the transcripts).
LoaderSettings settings()
{
    LoaderSettings s{};
    s.comm = comm_settings{0, 9600, 8, 0, 0, 0, 0};
    s.interPacketDelay = 10;
    return s;
}

// The process id and the tag keep the names of separate test programs and of separate tests apart.
// The caller removes the file once the loader has read it.
std::string tempFile(const std::string& tag, const std::string& content)
{
    std::string path =
        (std::filesystem::temp_directory_path() / ("tessel-proto-" + std::to_string(getpid()) + tag)).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is handed to the loader; binary mode keeps every byte of the content as
    // given.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Frames of this board: always drive type 0.
std::string frame(unsigned char id, uint32_t argument, uint16_t length) { return diskCommand(id, 0, argument, length); }

// One "Hard Drive Set Type" exchange: an RTS pulse, then 0xA5 out and back.
Lines handshakeRound(bool answered)
{
    // An unanswered round ends in a read that misses exactly one byte, because the echo of 0xA5 is
    // a single byte.
    return {"pause 10",  "RTS on", "pause 10",    "RTS off",
            "pause 100", "purge",  "> \"\\xA5\"", answered ? "< \"\\xA5\"" : "read timeout (1 missing)"};
}

// Every download transcript shown here begins with this step right after opening the port; the
// purge comes after the pause, so no earlier input is read later as a reply.
const Lines kProgramMode{"RTS on", "pause 100", "purge"};
// This closes every download transcript here, on success and on failure alike; the silent-board
// detection ends with a bare close instead.
const Lines kClosingPulse{"RTS on", "pause 100", "RTS off", "pause 100", "close"};

// The board echoes the first exchange and ignores the next two, yet the call fails with 1023. The
// transcript shows that all three rounds still run, so an answered early round neither ends the
// handshake nor makes it succeed.
TEST(TesselProtocol, OnlyTheLastOfThreeHandshakeExchangesCounts)
{
    std::string image = tempFile("-hs.img", std::string(100, '\x11'));
    auto script = std::make_shared<PortScript>();
    script->answer("\xA5", "\xA5").answer("\xA5", "").answer("\xA5", "");
    PortScript::Installed installed(script);
    LoaderRecorder recorder;
    LoaderSettings s = settings();
    EXPECT_EQ(TESSEL_HDD_Download(&s, image.c_str(), &LoaderRecorder::callback), 1023);
    std::filesystem::remove(image);
    EXPECT_EQ(recorder.texts(), (Lines{"Read From File OK", "Waiting for board to initialize...",
                                       "Hard Drive Set Type...", "Hard Drive Set Type error,ec =1023 data=55h"}));
    // The plain transcript() leaves out the timeout lines, which the block test below asks for
    // with transcript(true).
    Lines expected = Lines{"open 115200"} + kProgramMode + handshakeRound(true) + handshakeRound(false) +
                     handshakeRound(false) + Lines{"pause 100"} + kClosingPulse;
    EXPECT_EQ(script->transcript(), expected) << join(script->transcript());
}

// The 1000-byte image goes out as one 512-byte block at offset 0 and one 488-byte block at offset
// 0x200 (512). The success text names the range 0x200 to 0x200 + 488 - 1 = 0x3E7.
TEST(TesselProtocol, DiskBlocksPauseBetweenFrameAndPayloadAndAfterTheReply)
{
    std::string data;
    // Multiplying by 13 makes neighbouring bytes differ, so a payload sent from the wrong offset
    // would not match the script.
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>(i * 13);
    std::string image = tempFile("-blocks.img", data);
    auto payload = [&](size_t at, size_t n) { return diskData(data, at, n); };
    struct Case {
        const char* name;
        unsigned char secondStatus;
        int rc;
        Lines lastTexts;
    };
    // The only difference between the cases is the status of the second write reply: 0 ends in
    // success, while 2 makes the call return 2143 and log the two error lines.
    const Case cases[] = {
        {"written", 0, 0, {"Success writing 488 bytes, 000200-0003E7"}},
        {"refused", 2, 2143, {"Hard Drive Write error,ec=2143 3 2 251", "Error downloading program, ec=2143"}},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<PortScript>();
        // Three handshake rounds come before the command 0x02 exchange, and three more come before
        // the first write.
        for (int round = 0; round < 3; ++round)
            script->answer("\xA5", "\xA5");
        script->answer(frame(0x02, 0, 0), diskReply(0x02, 0));
        for (int round = 0; round < 3; ++round)
            script->answer("\xA5", "\xA5");
        // The frame's argument is the block's byte offset in the image (0, then 0x200), and its
        // length field is the number of payload bytes that follow it.
        script->answer(frame(0x03, 0, 512) + payload(0, 512), diskReply(0x03, 0));
        script->answer(frame(0x03, 0x200, 488) + payload(512, 488), diskReply(0x03, c.secondStatus));
        PortScript::Installed installed(script);
        LoaderRecorder recorder;
        LoaderSettings s = settings();
        EXPECT_EQ(TESSEL_HDD_Download(&s, image.c_str(), &LoaderRecorder::callback), c.rc) << c.name;
        // Only the last texts of each case are compared; the lines logged earlier are the same in
        // both cases.
        Lines tail(recorder.texts().end() - static_cast<long>(c.lastTexts.size()), recorder.texts().end());
        EXPECT_EQ(tail, c.lastTexts) << c.name << "\n" << recorder.dump();

        Lines handshake = repeat(handshakeRound(true), 3) + Lines{"pause 100"};
        // Command 0x02 runs with a 10000 ms timeout and the writes with 1000 ms. Each block is
        // sent as frame, a 10 ms pause, then the payload, and the reply is followed by a 5 ms
        // pause. The refused second block still ends with the closing pulse.
        Lines expected = Lines{"open 115200", "timeout 1000"} + kProgramMode + handshake +
                         Lines{"timeout 10000", "> " + quoted(frame(0x02, 0, 0)), "< " + quoted(diskReply(0x02, 0))} +
                         handshake +
                         Lines{"timeout 1000",
                               "> " + quoted(frame(0x03, 0, 512)),
                               "pause 10",
                               "> " + quoted(payload(0, 512)),
                               "< " + quoted(diskReply(0x03, 0)),
                               "pause 5",
                               "> " + quoted(frame(0x03, 0x200, 488)),
                               "pause 10",
                               "> " + quoted(payload(512, 488)),
                               "< " + quoted(diskReply(0x03, c.secondStatus)),
                               "pause 5"} +
                         kClosingPulse;
        EXPECT_EQ(script->transcript(true), expected) << c.name;
        // This confirms that every scripted answer was consumed, so no scripted exchange was
        // skipped.
        EXPECT_TRUE(script->scriptDone()) << c.name;
    }
    std::filesystem::remove(image);
}

TEST(TesselProtocol, PicWriteFramePausesBeforeTheBytesThePicNeedsTimeFor)
{
    std::string data = "ABCDEFGHIJKL";
    std::string head = bytes({0x02, 0x01, 0x0C, 0x00, 0x01});
    // The unsigned char wraps modulo 256, so the last byte of the frame is the low byte of the sum
    // of all header and data bytes.
    unsigned char sum = 0;
    for (char ch : head + data)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(ch));
    auto script = std::make_shared<PortScript>();
    script->answer(head + data + bytes({sum}), bytes({0x02, 0x00, 0x02}));
    // The port is handed straight to PicLink rather than installed, so the PIC link is tested
    // without the download function around it.
    ScriptedPort port(script);
    comm_settings comm{0, 19200, 8, 0, 0, 0, 0};
    // Setting the port to 19200 here produces the transcript's opening line.
    port.SetCommPort(&comm);
    razo::tessel::PicLink pic(port);
    // The 18-byte frame is split into pieces of 1, 4, 10 and 3 bytes, with a pause of 7 before
    // every piece but the first. The next pause would fall at position 25, which is past the
    // frame's end.
    auto out = pic.write(0x0100, reinterpret_cast<const uint8_t*>(data.data()), 12);
    EXPECT_EQ(out.rc, 0);
    EXPECT_EQ(out.text, "Success writing 12 bytes, 0100-010B");
    // Positions 1, 5, 15 and 25 (here the frame has 18 bytes).
    Lines expected{"open 19200",
                   "> \"\\x02\"",
                   "pause 7",
                   "> \"\\x01\\x0C\\x00\\x01\"",
                   "pause 7",
                   "> \"ABCDEFGHIJ\"",
                   "pause 7",
                   "> " + quoted("KL" + bytes({sum})),
                   "< \"\\x02\\x00\\x02\""};
    EXPECT_EQ(script->transcript(), expected) << join(script->transcript());
}

TEST(TesselProtocol, SilentBoardIsLookedForAtTheOpeningRateThenAtThePicFallbackRate)
{
    std::string hex = tempFile("-silent.hex", ":0400000001020304F2\n:00000001FF\n");
    auto script = std::make_shared<PortScript>();
    PortScript::Installed installed(script);
    LoaderRecorder recorder;
    LoaderSettings s = settings();
    // The board never answers, and the call returns the same 2143 that the PIC tests get for a
    // refused block.
    EXPECT_EQ(TESSEL_Download(&s, hex.c_str(), &LoaderRecorder::callback), 2143);
    std::filesystem::remove(hex);
    EXPECT_EQ(recorder.texts(),
              (Lines{"Waiting for board to initialize...", "Detecting microcontroller type and baud rate...",
                     "Trying 19200 baud...", "Trying 9600 baud...", "ERROR: TESSEL board not detected",
                     "NOTE: Please check COM port under Tools->Options->Loader",
                     "NOTE: Please check power and communication cables"}))
        << recorder.dump();
    // Three 'U' tests, each ended by its first unanswered read; then three
    // PIC version queries at 19200, a restart at 9600 and three more.
    const Lines versionQueries = repeat({"> \"\\x05\"", "read timeout (6 missing)"}, 3);
    // The 'U' tests run only at 19200. The version query "\x05" waits for six bytes each time. The
    // reopen at 9600 pauses 50 instead of 100, and the transcript ends without the closing RTS
    // pulse.
    Lines expected = Lines{"open 19200"} + kProgramMode + repeat({"> \"U\"", "read timeout (1 missing)"}, 3) +
                     versionQueries + Lines{"close", "open 9600", "RTS on", "pause 50", "purge"} + versionQueries +
                     Lines{"close"};
    EXPECT_EQ(script->transcript(), expected) << join(script->transcript());
}

} // namespace

namespace {

// Mode 0 raises RTS and mode 1 drops it. Each call opens the port at the caller's 9600 and closes
// it again.
TEST(TesselProtocol, SetModeSwitchesRtsAtTheCallersRate)
{
    auto script = std::make_shared<PortScript>();
    PortScript::Installed installed(script);
    LoaderSettings s = settings();
    EXPECT_EQ(TESSEL_SetMode(&s, 0), 0);
    EXPECT_EQ(TESSEL_SetMode(&s, 1), 0);
    EXPECT_EQ(script->transcript(), (Lines{"open 9600", "RTS on", "close", "open 9600", "RTS off", "close"}));

    auto failing = std::make_shared<PortScript>();
    // With the modem lines made to fail, mode 0 returns 2120 and mode 2 returns 2121.
    failing->failModemLines(5);
    PortScript::Installed failingInstalled(failing);
    EXPECT_EQ(TESSEL_SetMode(&s, 0), 2120);
    EXPECT_EQ(TESSEL_SetMode(&s, 2), 2121);
}

} // namespace
