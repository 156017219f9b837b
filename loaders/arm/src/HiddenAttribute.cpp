#include "HiddenAttribute.h"

#include <cstdlib>
#include <sys/xattr.h>

namespace razo::varnik {

// Reads the DOS attributes from the extended attribute as hexadecimal text. strtoul with base 16
// accepts the "0x" prefix, so "0x2" is hidden and "0x20" is not.
bool hasHiddenAttribute(const char* path)
{
    constexpr unsigned long kDosHidden = 0x02;
    char value[32] = {};
    ssize_t n = getxattr(path, "user.DOSATTRIB", value, sizeof value - 1);
    // A missing attribute, any getxattr error or an empty value counts as not hidden.
    if (n <= 0)
        return false;
    // At most 31 bytes are read, so this terminator always fits.
    value[n] = '\0';
    return (std::strtoul(value, nullptr, 16) & kDosHidden) != 0;
}

} // namespace razo::varnik
