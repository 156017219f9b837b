#include "LoaderHarness.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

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

void recordingCallback(int progress, LoaderMessage* message)
{
    CallbackLog& log = callbackLog();
    if (message->initial == -1) {
        ++log.initialNotifications;
        return;
    }
    if (!message->text) {
        log.progress.push_back(progress);
        return;
    }
    log.texts.emplace_back(message->text);
    if (!log.stopOnText.empty() && log.texts.back().rfind(log.stopOnText, 0) == 0) {
        message->cancel = 1;
        log.stopOnText.clear();
    }
}

LoaderSettings makeSettings(int portIndex)
{
    std::string stop = callbackLog().stopOnText;
    callbackLog() = CallbackLog{};
    callbackLog().stopOnText = stop;
    LoaderSettings settings{};
    settings.comm.port = portIndex;
    settings.comm.baud = 19200;
    settings.comm.dataBits = 8;
    return settings;
}

int withWatchdog(int seconds, const std::function<int()>& call)
{
    std::packaged_task<int()> task(call);
    std::future<int> result = task.get_future();
    std::thread worker(std::move(task));
    if (result.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "watchdog: loader call still running after %d s\n", seconds);
        std::abort();
    }
    worker.join();
    return result.get();
}

int download(int portIndex, const std::string& hexPath, int seconds)
{
    LoaderSettings settings = makeSettings(portIndex);
    return withWatchdog(seconds, [&] { return TESSEL_Download(&settings, hexPath.c_str(), recordingCallback); });
}

int downloadDisk(int portIndex, const std::string& imagePath, int seconds)
{
    LoaderSettings settings = makeSettings(portIndex);
    return withWatchdog(seconds,
                        [&] { return TESSEL_HDD_Download(&settings, imagePath.c_str(), recordingCallback); });
}
