#include "platform/ErrorText.h"

#include <cerrno>
#include <cstring>

namespace razo {

QString errorText(int errnum)
{
    char buffer[256] = {};
    // GNU strerror_r returns the text, which may or may not be in buffer.
    const char* text = strerror_r(errnum, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

QString errorText(const std::error_code& error)
{
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return errorText(error.value());
    return QString::fromStdString(error.message());
}

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

} // namespace razo
