#pragma once
// Text for a system error code (errno), like strerror but thread-safe.
#include <QString>

#include <system_error>

namespace razo {

QString errorText(int errnum);
QString errorText(const std::error_code& error);

// The current errno as an error code.
std::error_code lastError();

} // namespace razo
