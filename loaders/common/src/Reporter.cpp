/*
 * Formats into 512 bytes, cutting longer texts, and records the cancel answer through note.
 */
#include "razo/Reporter.h"

#include <cstdarg>
#include <cstdio>

namespace razo {

bool Reporter::say(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return note(LoaderReport::text("%s", buffer));
}

} // namespace razo
