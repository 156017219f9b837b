#include "BoardPort.h"

#include "comms/CComms.h"
#include "razo/LoaderReport.h"
#include "razo/ResultCodes.h"
#include "varnik/varnik.h"

#include <cstring>

namespace varnik {

int openBoardPort(CComms& port, const LoaderSettings& settings, int timeoutMs)
{
    comm_settings comm = settings.comm;
    comm.baud = kLoaderBaud;
    port.SetCommPort(&comm);
    port.SetTimeOut(timeoutMs);
    if (!port.IsInitialized()) {
        ShowCommPortErrMsg(port.CurrPortName());
        return razo::kErrTransfer;
    }
    return 0;
}

int enterProgramMode(CComms& port)
{
    if (int rc = port.SetDTR()) {
        int error = port.LastError();
        razo::LoaderReport::text("Error changing to Program Mode, ec=%d, WIN32 Error=%d(%s)", rc, error, std::strerror(error));
        return razo::kErrProgramMode;
    }
    return 0;
}

int purgeInput(CComms& port, bool report)
{
    if (int rc = port.PurgeRcvBuffer()) {
        if (report)
            razo::LoaderReport::text("Error purging receive buffer, ec=%d", rc);
        return razo::kErrPurge;
    }
    return 0;
}

} // namespace varnik
