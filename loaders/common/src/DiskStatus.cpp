/*
 * Maps a disk-protocol status byte to its display text; values outside the table get a fixed
 * fallback text.
 */
#include "razo/DiskStatus.h"

namespace razo {

const char* diskStatusText(int status)
{
    static const char* const kTexts[] = {
        "Success.",
        "Cannot erase hard drive.",
        "Cannot write to hard drive.",
        "Uart0Loader couldn't parse command. General error..",
        "Command checksum is incorrect.",
        "Cannot read from hard disk.",
        "Try to initialize unknown drive type.",
        "Cannot initialize hard drive. Possible hard drive is not formatted.",
        "Cannot create file on hard disk.",
        "Cannot open file on hard disk.",
        "Cannot write to opened file on hard disk.",
        "Tried to write to unknown file.",
    };
    // Statuses 0 to 11 index the table directly; negative values fall through.
    if (status >= 0 && status < static_cast<int>(sizeof kTexts / sizeof kTexts[0]))
        return kTexts[status];
    // 255 has its own text. Any other value, from 12 to 254, above 255 or negative, gets the
    // generic unknown-error text.
    if (status == 255)
        return "Common Uart0Loader error..";
    return "Unknown Error in Uart0Loader.";
}

} // namespace razo
