/*
 * Helpers for talking to the board's serial port: they open the port at the loader's fixed baud
 * rate, assert DTR for program mode, and empty the receive buffer. Each returns 0 on success or a
 * result code, and reports its own failure. showPortError sends its text through the callback of
 * an operation in progress, or to stderr when there is none.
 */
#include "BoardPort.h"

#include "VarnikTexts.h"
#include "comms/CComms.h"
#include "razo/ResultCodes.h"

#include <cstdio>
#include <cstring>

namespace razo::varnik {

void showPortError(const char* portName, const char* reason)
{
    int numbers[256];
    // Only whether any port is listed matters here. The port numbers themselves are never read.
    bool anyPort = CComms::ListCommPorts(numbers, 256) > 0;
    // A null port name prints as an empty name rather than being passed to the format.
    const char* name = portName ? portName : "";
    // Without an operation in progress there is nobody to tell but stderr.
    bool toCallback = Reporter::hasCallback();
    auto say = [&](const char* line) {
        if (toCallback)
            Reporter().say("%s", line);
        else
            std::fprintf(stderr, "%s\n", line);
    };
    if (anyPort) {
        char line[512];
        // snprintf truncates a line longer than 511 characters, so an overlong port name cannot
        // overrun the buffer.
        std::snprintf(line, sizeof line, text::CannotOpenPort, name);
        say(line);
        // A null or empty reason leaves just two lines: the port that cannot be opened and where
        // to choose another.
        if (reason && *reason)
            say(reason);
        say(text::CheckPort);
    } else {
        say(text::NoComPorts);
    }
}

int openBoardPort(comms::BytePort& port, const LoaderSettings& settings, int timeoutMs)
{
    // The settings are copied so that forcing the baud rate leaves the caller's settings
    // untouched.
    comm_settings comm = settings.comm;
    comm.baud = kLoaderBaud;
    port.SetCommPort(&comm);
    port.SetTimeOut(timeoutMs);
    // Opening is checked only after both the port and the timeout are set.
    if (!port.IsInitialized()) {
        showPortError(port.CurrPortName(), port.OpenFailure());
        return kErrTransfer;
    }
    return 0;
}

int enterProgramMode(comms::BytePort& port, Reporter& reporter)
{
    if (int rc = port.SetDTR()) {
        // Besides the call's return value, the text carries the port's last system error and its
        // strerror wording.
        int error = port.LastError();
        reporter.say(text::ProgramModeFailed, rc, error, std::strerror(error));
        return kErrProgramMode;
    }
    return 0;
}

int purgeInput(comms::BytePort& port, Reporter& reporter, bool report)
{
    if (int rc = port.PurgeRcvBuffer()) {
        if (report)
            reporter.say(text::PurgeFailed, rc);
        return kErrPurge;
    }
    return 0;
}

} // namespace razo::varnik
