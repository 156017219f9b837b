#include "razo/LoaderReport.h"

#include <cstdarg>
#include <cstdio>

namespace razo {
namespace {

LoaderCallback g_callback = nullptr;
int g_delayMs = 10;

constexpr int kTextSize = 512;

bool deliver(int progress, const char* text, int initial)
{
    if (!g_callback)
        return false;
    LoaderMessage message {};
    message.text = text;
    message.initial = initial;
    g_callback(progress, &message);
    return message.cancel != 0;
}

} // namespace

void LoaderReport::begin(LoaderCallback callback) { g_callback = callback; }
void LoaderReport::end() { g_callback = nullptr; }
bool LoaderReport::hasCallback() { return g_callback != nullptr; }

bool LoaderReport::text(const char* format, ...)
{
    if (!g_callback)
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
        g_delayMs = settings->interPacketDelay;
}

int LoaderReport::interPacketDelay() { return g_delayMs; }

} // namespace razo
