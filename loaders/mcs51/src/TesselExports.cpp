// The library's C interface: each export registers the caller's callback for
// its duration and runs one operation. No exception crosses this boundary.
#include "DiskDownload.h"
#include "ProgramDownload.h"
#include "TesselCodes.h"
#include "TesselTexts.h"
#include "razo/BoardMode.h"
#include "razo/GuardedExport.h"
#include "razo/LoaderReport.h"
#include "tessel/tessel.h"

extern "C" {

RAZO_LOADER_API int TESSEL_Download(const LoaderSettings* settings, const char* hexPath, LoaderCallback callback)
{
    razo::CallbackScope scope(callback);
    if (!settings)
        return razo::tessel::code::kErrTransfer;
    return razo::guardedExport([&] { return razo::tessel::downloadProgram(*settings, hexPath); });
}

RAZO_LOADER_API int TESSEL_HDD_Download(const LoaderSettings* settings, const char* imagePath, LoaderCallback callback)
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
    return razo::guardedExport([&] { return razo::setBoardMode(*settings, mode, razo::ModeLine::Rts); });
}

RAZO_LOADER_API int TESSEL_Copyright(const char** banner)
{
    if (banner)
        *banner = razo::tessel::text::Banner;
    return razo::tessel::code::kOk;
}

} // extern "C"
