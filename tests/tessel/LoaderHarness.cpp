/*
 * Runs the library's download exports under bounded and gathers their callback texts in one
 * process-wide LoaderRecorder that tests query afterwards.
 */
#include "LoaderHarness.h"

#include "SimBoard.h"

// Function-local static: one recorder, built on first use and shared by every call and test.
LoaderRecorder& callbackLog()
{
    static LoaderRecorder log;
    return log;
}

namespace {
using Export = int (*)(const LoaderSettings*, const char*, LoaderCallback);

// The log is restarted before the call, and portIndex is passed on as portIndex + 1, so index 239
// becomes 240.
int runExport(Export function, int portIndex, const std::string& path, int seconds)
{
    LoaderRecorder& log = callbackLog();
    log.restart();
    LoaderSettings settings = boardSettings(portIndex + 1);
    const int rc = bounded(seconds, [&] { return function(&settings, path.c_str(), LoaderRecorder::callback); });
    // Runs after the export so a stop rule set by a test covers only this one call.
    log.stopAtText("");
    return rc;
}
} // namespace

int withWatchdog(const std::function<int()>& call, int seconds)
{
    return bounded(seconds, [&] { return call(); });
}

int download(int portIndex, const std::string& hexPath, int seconds)
{
    return runExport(TESSEL_Download, portIndex, hexPath, seconds);
}

int downloadDisk(int portIndex, const std::string& imagePath, int seconds)
{
    return runExport(TESSEL_HDD_Download, portIndex, imagePath, seconds);
}
