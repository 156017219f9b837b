/*
 * Loads the Intel HEX file into an Mcs51Image through C callbacks and redirects its vectors, then
 * opens the port at OpeningBaud. It enters program mode, detects the board and sends the blocks;
 * for boot-loader targets it also programs the boot vector. Afterwards it reports a stop, hands
 * the board back to the PIC when detection asks for it, and deinstalls the port once it has been
 * opened.
 */
#include "ProgramDownload.h"

#include "Detection.h"
#include "Mcs51Image.h"
#include "PicLink.h"
#include "PortSession.h"
#include "ProgramMode.h"
#include "ProgramTransfer.h"
#include "TesselCodes.h"
#include "TesselTexts.h"
#include "razo/HexReader.h"
#include "razo/Reporter.h"

namespace razo::tessel {

namespace {
constexpr int OpeningTimeoutMs = 100;
constexpr int HandOverPauseMs = 100;

struct LoadContext {
    Mcs51Image* image;
    Reporter* reporter;
};

// The HEX reader passes the LoadContext back as a void pointer. The store result, 0 or 1, is
// returned to the reader unchanged.
int storeRecord(void* context, long address, int count, const unsigned char* data)
{
    return static_cast<LoadContext*>(context)->image->store(address, count, data);
}

int reportHexMessage(void* context, int, const char* message)
{
    // Passing the message as a "%s" argument keeps any '%' in it from being read as a format.
    static_cast<LoadContext*>(context)->reporter->say("%s", message);
    return 0;
}

// Leaves the board with the PIC in charge again, so that it runs the program.
void handBackToPic(PortSession& session, int picRate)
{
    comms::BytePort& port = session.port();
    // The port is reopened at the PIC's rate. The hand-over byte is sent while RTS is asserted,
    // then RTS is dropped and raised again, with 100 ms pauses between the steps.
    session.reopen(picRate);
    port.SetRTS();
    port.Pause(HandOverPauseMs);
    PicLink(port).handOver();
    port.ResetRTS();
    port.Pause(HandOverPauseMs);
    port.SetRTS();
}

// Program mode, board start-up and the search for the board; then the blocks.
int detectAndSend(PortSession& session, Reporter& reporter, Detection& detection, const Mcs51Image& image,
                  const char* path)
{
    comms::BytePort& port = session.port();
    if (int rc = enterProgramMode(port, reporter); rc != code::kOk)
        return rc;
    reporter.say(text::Detecting);
    if (int rc = detection.run(); rc != code::kOk)
        return rc;
    // Every target kind other than PicProgramming goes through the boot loader.
    const bool bootLoader = detection.kind() != TargetKind::PicProgramming;
    reporter.say(text::RateDetected, session.baud());
    reporter.say(text::Blank);
    port.SetTimeOut(bootLoader ? 100 : 200);
    ProgramTransfer transfer(port, reporter, image, detection.kind());
    int rc = transfer.sendBlocks(path);
    if (rc == code::kOk && bootLoader)
        rc = transfer.programBootVector();
    return rc;
}
} // namespace

int downloadProgram(const LoaderSettings& settings, const char* hexPath)
{
    Reporter reporter;
    Mcs51Image image;
    LoadContext context{&image, &reporter};
    if (int rc = razo::ReadHexFile(&context, hexPath, razo::HexFormatIntel, storeRecord, reportHexMessage)) {
        // A null path is printed as an empty string.
        reporter.say(text::LoadFailed, hexPath ? hexPath : "", rc);
        return code::kErrLoadFile;
    }
    image.redirectVectors();

    PortSession session(settings);
    if (!session.open(OpeningBaud, OpeningTimeoutMs)) {
        reporter.say(text::CannotOpenPort, session.port().CurrPortName());
        if (*session.port().OpenFailure())
            reporter.say("%s", session.port().OpenFailure());
        reporter.say(text::CheckPort);
        session.port().Deinstall();
        return code::kOk;
    }
    Detection detection(session, reporter);
    const int rc = detectAndSend(session, reporter, detection, image, hexPath);
    // The stop text is sent whatever rc detectAndSend returned.
    if (reporter.stopAsked())
        reporter.say(text::Canceled);
    // The hand-back also runs after a failed detection or transfer whenever detection reports that
    // it is needed.
    if (detection.needsHandBack())
        handBackToPic(session, detection.picRate());
    session.port().Deinstall();
    return rc;
}

} // namespace razo::tessel
