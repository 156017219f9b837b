#pragma once
// The bytes of each configuration file as the board expects them: bare
// line feeds, values inserted as typed.
#include "config/WebServerConfig.h"

#include <QByteArray>

namespace razo {

QByteArray configFtpFileText(const WebServerConfig& config);
QByteArray config1FileText(const WebServerConfig& config);
QByteArray configFileText(const WebServerConfig& config);
QByteArray passwordFileText(const WebServerConfig& config);

} // namespace razo
