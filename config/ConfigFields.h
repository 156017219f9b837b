#pragma once
// The 22 values of the configuration files as a table: key, file, kind and
// the value the board uses when the file is absent, in the order the
// configuration dialog lists them.
#include "config/WebServerConfig.h"

#include <QString>

#include <vector>

namespace razo {

enum class ConfigFieldKind { Text, Switch, Parity };

struct ConfigField {
    const char* key;
    const char* file;
    ConfigFieldKind kind;
    QString WebServerConfig::*text; // Text fields
    bool WebServerConfig::*flag;    // Switch fields
    const char* absentValue;        // as it would stand in the file
};

const std::vector<ConfigField>& configFields();
// The field whose key equals `key`, letters A-Z without regard to case (as
// the board compares them), or nullptr.
const ConfigField* findConfigField(const QString& key);

// "NONE", "EVEN", "ODD", or empty when none is chosen.
QString parityText(Parity parity);
// The value as it is written to its file ("YES"/"NO" for switches).
QString fieldText(const WebServerConfig& config, const ConfigField& field);

// Applies a value read from a file: a switch is on only for "YES" (letters in
// either case); a parity that is not one of the three leaves the parity as it
// was.
void applyReadValue(WebServerConfig& config, const ConfigField& field, const QString& value);

// Sets a value given by the user. A switch takes YES or NO, a parity NONE,
// EVEN, ODD or nothing (any case); false for anything else.
bool setFieldText(WebServerConfig& config, const ConfigField& field, const QString& value);

} // namespace razo
