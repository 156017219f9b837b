#pragma once

namespace razo {
// Names of the web server's configuration files, as the board expects them.

inline constexpr char kConfigFile[] = "config.txt";
inline constexpr char kConfig1File[] = "config1.txt";
inline constexpr char kPasswordFile[] = "password.txt";
inline constexpr char kConfigFtpFile[] = "config_ftp.txt";

} // namespace razo
