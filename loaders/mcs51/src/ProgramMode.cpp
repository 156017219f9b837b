/*
 * Asserts RTS to hold the board in program mode, sends the initial notification, waits 100 ms for
 * the board to start, and empties the receive buffer. Each failure is reported with its own text
 * and result code.
 */
#include "ProgramMode.h"

#include "TesselCodes.h"
#include "TesselTexts.h"
#include "comms/CComms.h"
#include "razo/Reporter.h"

#include <cstring>

namespace razo::tessel {

namespace {
constexpr int BoardStartMs = 100;
}

int enterProgramMode(comms::BytePort& port, Reporter& reporter)
{
    // comms returns the system's error number as its code.
    if (int rc = port.SetRTS(); rc != code::kOk) {
        // The same code fills the format's two numeric fields, followed by its strerror text.
        reporter.say(text::ProgramModeFailed, rc, rc, std::strerror(rc));
        return code::kErrProgramMode;
    }
    reporter.initial();
    reporter.say(text::WaitingForBoard);
    port.Pause(BoardStartMs);
    if (int rc = port.PurgeRcvBuffer(); rc != code::kOk) {
        reporter.say(text::PurgeFailed, rc);
        return code::kErrPurge;
    }
    return code::kOk;
}

} // namespace razo::tessel
