#pragma once
// The configuration dialog's fields by configuration key: which value of
// WebServerConfig each edit, check box and the parity list shows, looked up
// in the one table of configuration fields.
#include "config/WebServerConfig.h"

#include <QString>
#include <QStringList>

namespace razo {

namespace ConfigDialogFields {

QString text(const WebServerConfig& config, const QString& key);
void setText(WebServerConfig& config, const QString& key, const QString& value);
bool isOn(const WebServerConfig& config, const QString& key);
void setOn(WebServerConfig& config, const QString& key, bool on);

// The parity list: "NONE", "EVEN", "ODD"; -1 = nothing chosen.
QStringList parityChoices();
int parityIndex(const WebServerConfig& config);
void setParityIndex(WebServerConfig& config, int index);

} // namespace ConfigDialogFields

} // namespace razo
