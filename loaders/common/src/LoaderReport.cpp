#include "razo/LoaderReport.h"

#include <cstdarg>
#include <cstdio>

namespace razo {
namespace {

// Per thread: every export runs on its caller's thread, and several boards
// may be served at once by one process, each run on a thread of its own.
thread_local LoaderCallback t_callback = nullptr;
thread_local int t_delayMs = 10;

constexpr int kTextSize = 512;

bool deliver(int progress, const char* text, int initial)
{
    if (!t_callback)
        return false;
    LoaderMessage message{};
    message.text = text;
    message.initial = initial;
    t_callback(progress, &message);
    return message.cancel != 0;
}

} // namespace

void LoaderReport::begin(LoaderCallback callback) { t_callback = callback; }
void LoaderReport::end() { t_callback = nullptr; }
bool LoaderReport::hasCallback() { return t_callback != nullptr; }

bool LoaderReport::text(const char* format, ...)
{
    if (!t_callback)
        return false;
    char buffer[kTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return deliver(-1, buffer, 0);
}

bool LoaderReport::initial() { return deliver(-1, nullptr, -1); }

bool LoaderReport::progress(int percent) { return deliver(percent, nullptr, 0); }

void LoaderReport::takeDelay(const LoaderSettings* settings)
{
    if (settings && settings->interPacketDelay >= 10 && settings->interPacketDelay <= 250)
        t_delayMs = settings->interPacketDelay;
}

int LoaderReport::interPacketDelay() { return t_delayMs; }

} // namespace razo
