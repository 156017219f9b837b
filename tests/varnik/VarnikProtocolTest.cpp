// Protocol steps of the ARM loader against a scripted board: the bytes on
// the line, and when DTR is switched and the pauses fall relative to them.
#include "IspSession.h"
#include "LoaderRecorder.h"
#include "ScriptedPort.h"
#include "Transcript.h"
#include "varnik/varnik.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <unistd.h>

namespace {

using namespace razo::test;

// Only SetMode opens the port at this 19200 rate; the disk operations and the ISP test open at
// 115200 whatever the settings say. driveType defaults to 4.
LoaderSettings settings(int driveType = 4)
{
    LoaderSettings s{};
    s.comm = comm_settings{0, 19200, 8, 0, 0, 0, 0};
    s.driveType = driveType;
    s.interPacketDelay = 10;
    return s;
}

// The DTR pulse, purge and 0xA5 exchange before every disk command.
Lines handshake(bool answered = true)
{
    // DTR is switched on and then off, with a 100 ms pause after each change, the input is purged,
    // and the single byte 0xA5 goes out.
    Lines l{"DTR on", "pause 100", "DTR off", "pause 100", "purge", "> \"\\xA5\""};
    // The board either echoes the 0xA5 or the read times out with that one byte missing.
    l.push_back(answered ? "< \"\\xA5\"" : "read timeout (1 missing)");
    return l;
}

TEST(VarnikProtocol, IspSynchronisationRestartsTheBoardWithDtrBetweenTries)
{
    const std::string sync = "Synchronized\r\n";
    struct Case {
        const char* name;
        // Also the number of "?" tries that the script answers.
        int answeredTry; // 0: neither
        int rc;
        Lines lines;
    };
    // The sequence played between tries to restart the board: DTR off, then on, a 100 ms pause
    // after each, then a purge.
    const Lines restart{"DTR off", "pause 100", "DTR on", "pause 100", "purge"};
    // Once the board answers the "?", the session sends the sync string back and expects it echoed
    // with "OK\r\n" appended.
    const Lines confirmed{"> " + quoted(sync), "< " + quoted(sync + "OK\r\n")};
    // In "neither", both "?" tries time out, and the session sends the sync string itself once
    // more. When that too goes unanswered, synchronize returns 1023.
    const Case cases[] = {
        {"first", 1, 0, Lines{"open 115200", "> \"?\"", "< " + quoted(sync)} + confirmed},
        {"second", 2, 0,
         Lines{"open 115200", "> \"?\"", "read timeout (1 missing)"} + restart + Lines{"> \"?\"", "< " + quoted(sync)} +
             confirmed},
        {"neither", 0, 1023,
         Lines{"open 115200", "> \"?\"", "read timeout (1 missing)"} + restart +
             Lines{"> \"?\"", "read timeout (1 missing)"} + restart +
             Lines{"> " + quoted(sync), "read timeout (1 missing)"}},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<PortScript>();
        // Each try up to the answered one is scripted, or two tries when none is answered. Only
        // the answered try gets the sync string; the others get an empty answer, which reads as a
        // timeout.
        for (int attempt = 1; attempt <= (c.answeredTry ? c.answeredTry : 2); ++attempt)
            script->answer("?", attempt == c.answeredTry ? sync : "");
        // Only a board that answered is scripted to confirm. In "neither", the last write
        // therefore times out.
        if (c.answeredTry)
            script->answer(sync, sync + "OK\r\n");
        ScriptedPort port(script);
        comm_settings comm{0, 115200, 8, 0, 0, 0, 0};
        port.SetCommPort(&comm);
        razo::varnik::IspSession isp(port);
        EXPECT_EQ(isp.synchronize(), c.rc) << c.name;
        EXPECT_EQ(script->transcript(), c.lines) << c.name << "\n" << join(script->transcript());
        EXPECT_TRUE(script->mismatches().empty()) << c.name;
    }
}

TEST(VarnikProtocol, VerifyVolumeOpensInProgramModeAndEndsWithADtrPulse)
{
    struct Case {
        const char* name;
        unsigned char status;
        int rc;
        Lines texts;
    };
    const Case cases[] = {
        {"ready", 0, 0, {"Hard Drive Set Type OK"}},
        {"unformatted",
         7,
         2145,
         {"Hard Drive Set Type OK", "Cannot initialize hard drive. Possible hard drive is not formatted. (ec = 7)"}},
    };
    for (const Case& c : cases) {
        auto script = std::make_shared<PortScript>();
        // The second argument of diskCommand follows the drive type: settings(1) here gives 1, and
        // the default of 4 in the download test gives 4.
        script->answer("\xA5", "\xA5").answer(diskCommand(0x07, 1, 0, 0), diskReply(0x07, c.status));
        PortScript::Installed installed(script);
        LoaderRecorder recorder;
        LoaderSettings s = settings(1);
        EXPECT_EQ(VARNIK_HDD_VerifyVolume(&s, &LoaderRecorder::callback), c.rc) << c.name;
        EXPECT_EQ(recorder.texts(), c.texts) << c.name;
        // The port opens with DTR on, and the handshake follows. After the command there is a 1000
        // ms pause before the reply is read. The operation ends with a DTR pulse and a close, for
        // both statuses.
        Lines expected = Lines{"open 115200", "DTR on", "pause 100", "purge"} + handshake() +
                         Lines{"> " + quoted(diskCommand(0x07, 1, 0, 0)),
                               "pause 1000",
                               "< " + quoted(diskReply(0x07, c.status)),
                               "DTR on",
                               "pause 100",
                               "DTR off",
                               "pause 100",
                               "close"};
        EXPECT_EQ(script->transcript(), expected) << c.name << "\n" << join(script->transcript());
        // The check passes only if every scripted answer was consumed.
        EXPECT_TRUE(script->scriptDone()) << c.name;
    }
}

TEST(VarnikProtocol, DiskImageGoesOutInBlocksWithThePrescribedPauses)
{
    // The process id in the file name keeps concurrent test runs from sharing the image.
    std::string path = (std::filesystem::temp_directory_path() / ("varnik-proto-" + std::to_string(getpid()))).string();
    std::string image;
    // The image is 1000 bytes, which go out as one 512-byte block and one 488-byte block.
    for (int i = 0; i < 1000; ++i)
        image += static_cast<char>(i * 7);
    std::ofstream(path, std::ios::binary) << image;

    auto script = std::make_shared<PortScript>();
    auto payload = [&](size_t at, size_t n) { return diskData(image, at, n); };
    script->answer("\xA5", "\xA5").answer(diskCommand(0x02, 4, 0, 0), diskReply(0x02, 0));
    // The third argument of diskCommand is the block's address and the fourth is its length: 0 and
    // 512, then 0x200 and 488.
    script->answer(diskCommand(0x03, 4, 0, 512) + payload(0, 512), diskReply(0x03, 0));
    script->answer(diskCommand(0x03, 4, 0x200, 488) + payload(512, 488), diskReply(0x03, 0));
    PortScript::Installed installed(script);
    LoaderRecorder recorder;
    LoaderSettings s = settings();
    EXPECT_EQ(VARNIK_HDD_Download(&s, path.c_str(), &LoaderRecorder::callback), 0) << recorder.dump();
    std::filesystem::remove(path);

    // The read timeout is 100 ms for the handshake, 10000 ms for command 0x02 and 1000 ms for the
    // blocks. Each block is sent as command, pause 5, payload, reply, pause 5. One more 100 ms
    // pause comes before the closing DTR pulse.
    Lines expected = Lines{"open 115200", "timeout 100", "DTR on", "pause 100", "purge"} + handshake() +
                     Lines{"timeout 10000",
                           "> " + quoted(diskCommand(0x02, 4, 0, 0)),
                           "< " + quoted(diskReply(0x02, 0)),
                           "timeout 1000",
                           "> " + quoted(diskCommand(0x03, 4, 0, 512)),
                           "pause 5",
                           "> " + quoted(payload(0, 512)),
                           "< " + quoted(diskReply(0x03, 0)),
                           "pause 5",
                           "> " + quoted(diskCommand(0x03, 4, 0x200, 488)),
                           "pause 5",
                           "> " + quoted(payload(512, 488)),
                           "< " + quoted(diskReply(0x03, 0)),
                           "pause 5",
                           "pause 100",
                           "DTR on",
                           "pause 100",
                           "DTR off",
                           "pause 100",
                           "close"};
    // transcript(true) is the only call whose expectation includes the "timeout" lines; the other
    // tests' expected transcripts have none.
    EXPECT_EQ(script->transcript(true), expected) << join(script->transcript(true));
    // The reported range covers the last block: 0x200 + 488 - 1 = 999 = 0x3E7.
    EXPECT_TRUE(recorder.hasText("Success writing 488 bytes, 000200-0003E7")) << recorder.dump();
}

TEST(VarnikProtocol, SetModeSwitchesDtrAtTheCallersRate)
{
    auto script = std::make_shared<PortScript>();
    PortScript::Installed installed(script);
    LoaderSettings s = settings();
    EXPECT_EQ(VARNIK_SetMode(&s, 0), 0);
    EXPECT_EQ(VARNIK_SetMode(&s, 1), 0);
    // Mode 0 switches DTR on and mode 1 switches it off. Each call opens the port at the settings'
    // rate and closes it again.
    EXPECT_EQ(script->transcript(), (Lines{"open 19200", "DTR on", "close", "open 19200", "DTR off", "close"}));
}

TEST(VarnikProtocol, FailingDtrIsReportedWithTheSystemText)
{
    auto script = std::make_shared<PortScript>();
    script->failModemLines(EIO);
    PortScript::Installed installed(script);
    LoaderRecorder recorder;
    LoaderSettings s = settings();
    EXPECT_EQ(VARNIK_HDD_VerifyVolume(&s, &LoaderRecorder::callback), 2120);
    // EIO is errno 5, and the message gives that code twice along with its strerror text.
    EXPECT_EQ(recorder.texts(), Lines{"Error changing to Program Mode, ec=5, WIN32 Error=5(Input/output error)"});
    EXPECT_EQ(VARNIK_SetMode(&s, 1), 2121);
    // No DTR line appears in the transcript, because the failing modem-line change leaves nothing
    // between open and close.
    EXPECT_EQ(script->transcript(), (Lines{"open 115200", "close", "open 19200", "close"}));
}

// An exception inside an export (a failed allocation, say) must come back
// as the failure code with its reason, never cross the C interface.
TEST(VarnikProtocol, EveryExportTurnsAnExceptionIntoItsFailureCode)
{
    // Every export fails as soon as it asks for a port.
    razo::setLoaderPortFactory([]() -> std::unique_ptr<razo::comms::BytePort> { throw std::bad_alloc(); });
    std::string image =
        (std::filesystem::temp_directory_path() / ("varnik-throw-" + std::to_string(getpid()))).string();
    std::ofstream(image, std::ios::binary) << std::string(600, 'x');
    std::string hex = image + ".hex";
    // Download reads this hex file; the other exports read the 600-byte image.
    std::ofstream(hex) << ":0400000001020304F2\n:00000001FF\n";
    LoaderSettings s = settings();
    // Every export reports the same code, 2143, and ends its texts with this reason, which names
    // the exception.
    const std::string reason = "Error downloading program, ec=2143 (std::bad_alloc)";
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"Download", [&] { return VARNIK_Download(&s, hex.c_str(), &LoaderRecorder::callback); }},
        {"HDD_Download", [&] { return VARNIK_HDD_Download(&s, image.c_str(), &LoaderRecorder::callback); }},
        {"HDD_DownloadToFAT",
         [&] { return VARNIK_HDD_DownloadToFAT(&s, image.c_str(), "a.txt", &LoaderRecorder::callback); }},
        {"HDD_VerifyVolume", [&] { return VARNIK_HDD_VerifyVolume(&s, &LoaderRecorder::callback); }},
    };
    for (const Case& c : cases) {
        LoaderRecorder recorder;
        EXPECT_EQ(c.call(), 2143) << c.name;
        ASSERT_FALSE(recorder.texts().empty()) << c.name;
        EXPECT_EQ(recorder.texts().back(), reason) << c.name << "\n" << recorder.dump();
    }
    // Outside an operation there is no callback to tell; the code still comes back.
    EXPECT_EQ(VARNIK_SetMode(&s, 0), 2143);
    // Clears the throwing factory again, so the tests that follow are not affected by it.
    razo::setLoaderPortFactory(nullptr);
    std::filesystem::remove(image);
    std::filesystem::remove(hex);
}

} // namespace
