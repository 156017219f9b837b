// The library's C interface: each export registers the caller's callback for
// its duration and runs one operation. No exception crosses this boundary.
#include "tessel/tessel.h"

#include "DiskDownload.h"
#include "ProgramDownload.h"
#include "TesselCodes.h"
#include "TesselTexts.h"
#include "comms/CComms.h"
#include "razo/LoaderReport.h"

#include <exception>

namespace {
// Guards the C boundary: an unexpected exception (out of memory) becomes a failed transfer.
template <typename Operation>
int guarded(Operation operation)
{
    try {
        return operation();
    } catch (const std::exception& e) {
        razo::LoaderReport::text("Error downloading program, ec=%d (%s)", tessel::code::kErrTransfer, e.what());
        return tessel::code::kErrTransfer;
    }
}
} // namespace

extern "C" {

RAZO_LOADER_API int TESSEL_Download(const LoaderSettings* settings, const char* hexPath, LoaderCallback callback)
{
    razo::CallbackScope scope(callback);
    if (!settings)
        return tessel::code::kErrTransfer;
    return guarded([&] { return tessel::downloadProgram(*settings, hexPath); });
}

RAZO_LOADER_API int TESSEL_HDD_Download(const LoaderSettings* settings, const char* imagePath,
                                        LoaderCallback callback)
{
    razo::CallbackScope scope(callback);
    if (!settings)
        return tessel::code::kErrTransfer;
    return guarded([&] { return tessel::downloadDisk(*settings, imagePath); });
}

// Reports through the callback of a download in progress, if any.
RAZO_LOADER_API int TESSEL_SetMode(const LoaderSettings* settings, int mode)
{
    if (!settings)
        return tessel::code::kErrTransfer;
    comm_settings comm = settings->comm;
    CComms port(settings->commContext, &comm);
    if (mode == 0) {
        if (int rc = port.SetRTS()) {
            razo::LoaderReport::text(tessel::text::PgmModeFailed, rc);
            return tessel::code::kErrProgramMode;
        }
    } else if (int rc = port.ResetRTS()) {
        razo::LoaderReport::text(tessel::text::RunModeFailed, rc);
        return tessel::code::kErrRunMode;
    }
    return tessel::code::kOk;
}

RAZO_LOADER_API int TESSEL_Copyright(const char** banner)
{
    if (banner)
        *banner = tessel::text::Banner;
    return tessel::code::kOk;
}

} // extern "C"
