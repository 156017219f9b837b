#include "BoardPort.h"

#include "VarnikTexts.h"

#include "razo/ResultCodes.h"
#include "varnik/varnik.h"

#include <cstring>

namespace razo::varnik {

int openBoardPort(comms::BytePort& port, const LoaderSettings& settings, int timeoutMs)
{
    comm_settings comm = settings.comm;
    comm.baud = kLoaderBaud;
    port.SetCommPort(&comm);
    port.SetTimeOut(timeoutMs);
    if (!port.IsInitialized()) {
        ShowCommPortErrMsg(port.CurrPortName());
        return kErrTransfer;
    }
    return 0;
}

int enterProgramMode(comms::BytePort& port, Reporter& reporter)
{
    if (int rc = port.SetDTR()) {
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
