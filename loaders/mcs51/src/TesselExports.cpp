// The library's C interface: each export registers the caller's callback for
// its duration and runs one operation. No exception crosses this boundary.
#include "tessel/tessel.h"

#include "DiskDownload.h"
#include "ProgramDownload.h"
#include "TesselCodes.h"
#include "TesselTexts.h"
#include "razo/GuardedExport.h"
#include "razo/LoaderPort.h"
#include "razo/Reporter.h"

namespace razo::tessel {
namespace {

int setMode(const LoaderSettings& settings, int mode)
{
    comm_settings comm = settings.comm;
    auto port = makeLoaderPort();
    port->SetCommPort(&comm);
    Reporter reporter;
    if (mode == 0) {
        if (int rc = port->SetRTS()) {
            reporter.say(text::PgmModeFailed, rc);
            return code::kErrProgramMode;
        }
    } else if (int rc = port->ResetRTS()) {
        reporter.say(text::RunModeFailed, rc);
        return code::kErrRunMode;
    }
    return code::kOk;
}

} // namespace
} // namespace razo::tessel

extern "C" {

RAZO_LOADER_API int TESSEL_Download(const LoaderSettings* settings, const char* hexPath, LoaderCallback callback)
{
    razo::CallbackScope scope(callback);
    if (!settings)
        return razo::tessel::code::kErrTransfer;
    return razo::guardedExport([&] { return razo::tessel::downloadProgram(*settings, hexPath); });
}

RAZO_LOADER_API int TESSEL_HDD_Download(const LoaderSettings* settings, const char* imagePath,
                                        LoaderCallback callback)
{
    razo::CallbackScope scope(callback);
    if (!settings)
        return razo::tessel::code::kErrTransfer;
    return razo::guardedExport([&] { return razo::tessel::downloadDisk(*settings, imagePath); });
}

// Reports through the callback of a download in progress, if any.
RAZO_LOADER_API int TESSEL_SetMode(const LoaderSettings* settings, int mode)
{
    if (!settings)
        return razo::tessel::code::kErrTransfer;
    return razo::guardedExport([&] { return razo::tessel::setMode(*settings, mode); });
}

RAZO_LOADER_API int TESSEL_Copyright(const char** banner)
{
    if (banner)
        *banner = razo::tessel::text::Banner;
    return razo::tessel::code::kOk;
}

} // extern "C"
