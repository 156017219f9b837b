/*
 * Formats a printf-style message into a 512-byte buffer and sends it as a LoaderReport text,
 * folding the callback's stop answer into the stored flag through note.
 */
#include "Reporter.h"

#include <cstdarg>
#include <cstdio>

namespace tessel {

void Reporter::say(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    note(razo::LoaderReport::text("%s", buffer));
}

} // namespace tessel
