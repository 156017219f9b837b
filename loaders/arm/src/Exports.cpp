// The C entry points: argument checks, the callback registration and the
// inter-packet delay; the work is done in the per-dialogue files.
#include "varnik/varnik.h"

#include "DiskDownload.h"
#include "IspDownload.h"

#include "comms/CComms.h"
#include "razo/LoaderReport.h"
#include "razo/ResultCodes.h"

#include <cstdio>

namespace {

using razo::LoaderReport;

constexpr char kBanner[] = "Varnik ARM board loader 1.0 - LPC2000 ISP and board disk loader";

// A null settings pointer would otherwise crash inside the library.
int refuseMissingSettings()
{
    LoaderReport::text("Loader settings are missing");
    return razo::kErrTransfer;
}

template <typename Work>
int runExport(const LoaderSettings* settings, LoaderCallback callback, Work work)
{
    razo::CallbackScope scope(callback);
    if (!settings)
        return refuseMissingSettings();
    LoaderReport::takeDelay(settings);
    return work(*settings);
}

} // namespace

extern "C" {

int VARNIK_Download(const LoaderSettings* settings, const char* hexPath, LoaderCallback callback)
{
    return runExport(settings, callback, [&](const LoaderSettings& s) { return varnik::ispDownload(s, hexPath); });
}

int VARNIK_HDD_Download(const LoaderSettings* settings, const char* imagePath, LoaderCallback callback)
{
    return runExport(settings, callback, [&](const LoaderSettings& s) { return varnik::diskImageDownload(s, imagePath); });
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

int VARNIK_SetMode(const LoaderSettings* settings, int mode)
{
    if (!settings)
        return refuseMissingSettings();
    // The caller's settings as they are, baud rate included.
    comm_settings comm = settings->comm;
    CComms port(settings->commContext, &comm);
    if (mode == 0) {
        if (int rc = port.SetDTR()) {
            LoaderReport::text("Error changing to pgm mode, ec=%d", rc);
            return razo::kErrProgramMode;
        }
    } else if (int rc = port.ResetDTR()) {
        LoaderReport::text("Error changing to run mode, ec=%d", rc);
        return razo::kErrRunMode;
    }
    return 0;
}

int VARNIK_Copyright(const char** banner)
{
    if (banner)
        *banner = kBanner;
    return 0;
}

void ShowCommPortErrMsg(const char* portName)
{
    int numbers[256];
    bool anyPort = CComms::ListCommPorts(numbers, 256) > 0;
    const char* name = portName ? portName : "";
    // Without an operation in progress there is nobody to tell but stderr.
    bool toCallback = LoaderReport::hasCallback();
    auto say = [&](const char* text) {
        if (toCallback)
            LoaderReport::text("%s", text);
        else
            std::fprintf(stderr, "%s\n", text);
    };
    if (anyPort) {
        char line[512];
        std::snprintf(line, sizeof line, "WARNING: Can not open %s", name);
        say(line);
        say("Please check COM port under Tools->Options->Loader");
    } else {
        say("No COM ports detected on this computer");
    }
}

} // extern "C"
