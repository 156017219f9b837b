// The C entry points: argument checks, the callback registration and the
// inter-packet delay; the work is done in the per-dialogue files. No
// exception crosses this boundary.
#include "BoardPort.h"
#include "DiskDownload.h"
#include "IspDownload.h"
#include "VarnikTexts.h"
#include "razo/BoardMode.h"
#include "razo/GuardedExport.h"
#include "razo/Reporter.h"
#include "razo/ResultCodes.h"
#include "varnik/varnik.h"

#include <cstdio>

namespace {

using namespace razo;
namespace vtext = razo::varnik::text;

// A null settings pointer would otherwise crash inside the library.
int refuseMissingSettings()
{
    Reporter().say("%s", vtext::SettingsMissing);
    return kErrTransfer;
}

template <typename Work>
int runExport(const LoaderSettings* settings, LoaderCallback callback, Work work)
{
    CallbackScope scope(callback);
    return guardedExport([&] {
        if (!settings)
            return refuseMissingSettings();
        LoaderReport::takeDelay(settings);
        return work(*settings);
    });
}

} // namespace

extern "C" {

int VARNIK_Download(const LoaderSettings* settings, const char* hexPath, LoaderCallback callback)
{
    return runExport(settings, callback, [&](const LoaderSettings& s) { return varnik::ispDownload(s, hexPath); });
}

int VARNIK_HDD_Download(const LoaderSettings* settings, const char* imagePath, LoaderCallback callback)
{
    return runExport(settings, callback,
                     [&](const LoaderSettings& s) { return varnik::diskImageDownload(s, imagePath); });
}

int VARNIK_HDD_DownloadToFAT(const LoaderSettings* settings, const char* sourcePath, const char* destPath,
                             LoaderCallback callback)
{
    return runExport(settings, callback,
                     [&](const LoaderSettings& s) { return varnik::diskFileDownload(s, sourcePath, destPath); });
}

int VARNIK_HDD_VerifyVolume(const LoaderSettings* settings, LoaderCallback callback)
{
    return runExport(settings, callback, [&](const LoaderSettings& s) { return varnik::diskVerifyVolume(s); });
}

// Reports through the callback of an operation in progress, if any.
int VARNIK_SetMode(const LoaderSettings* settings, int mode)
{
    return guardedExport(
        [&] { return settings ? setBoardMode(*settings, mode, ModeLine::Dtr) : refuseMissingSettings(); });
}

int VARNIK_Copyright(const char** banner)
{
    if (banner)
        *banner = vtext::Banner;
    return 0;
}

void ShowCommPortErrMsg(const char* portName)
{
    guardedExport([&] {
        varnik::showPortError(portName, nullptr);
        return 0;
    });
}

} // extern "C"
