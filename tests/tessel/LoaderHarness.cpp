#include "LoaderHarness.h"

#include "LoaderRecorder.h"
#include "SimBoard.h"

bool CallbackLog::has(const std::string& text) const
{
    for (const std::string& t : texts)
        if (t == text)
            return true;
    return false;
}

int CallbackLog::find(const std::string& prefix) const
{
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

int CallbackLog::count(const std::string& prefix) const
{
    int n = 0;
    for (const std::string& t : texts)
        n += t.rfind(prefix, 0) == 0;
    return n;
}

std::string CallbackLog::all() const
{
    std::string out;
    for (const std::string& t : texts)
        out += "  [" + t + "]\n";
    return out;
}

CallbackLog& callbackLog()
{
    static CallbackLog log;
    return log;
}

namespace {
using Export = int (*)(const LoaderSettings*, const char*, LoaderCallback);

int runExport(Export function, int portIndex, const std::string& path, int seconds)
{
    LoaderRecorder recorder;
    recorder.stopAtText(callbackLog().stopOnText);
    LoaderSettings settings = boardSettings(portIndex + 1);
    const int rc = bounded(seconds, [&] { return function(&settings, path.c_str(), LoaderRecorder::callback); });
    CallbackLog& log = callbackLog();
    log = CallbackLog{};
    log.texts = recorder.texts();
    log.progress = recorder.progress();
    log.initialNotifications = recorder.initialCount();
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
