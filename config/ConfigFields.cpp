/*
 * Holds the one table of configuration fields and the rules that turn their values into file text
 * and back. Each entry ties a key to its file, its kind and the WebServerConfig member it reaches
 * through a pointer-to-member. The parity entry has neither pointer and is handled through
 * WebServerConfig::parity directly. Keys and the YES/NO and parity words are compared with
 * equalsNoCase, which folds only ASCII letters. applyReadValue is lenient toward file content,
 * while setFieldText rejects user input that is not a valid word.
 */
#include "config/ConfigFields.h"

#include "config/ConfigFileNames.h"

namespace razo {

namespace {

using W = WebServerConfig;

// Exactly one of the two member pointers is set, matching the kind, and fieldText, applyReadValue
// and setFieldText dereference only that one.
ConfigField text(const char* key, const char* file, QString W::*member, const char* absent)
{
    return ConfigField{key, file, ConfigFieldKind::Text, member, nullptr, absent};
}

ConfigField flag(const char* key, const char* file, bool W::*member, const char* absent)
{
    return ConfigField{key, file, ConfigFieldKind::Switch, nullptr, member, absent};
}

char asciiUpper(char16_t c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c); }

// The board's reader compares byte by byte and folds only the letters a-z,
// so no other character may stand in for a letter (a long s is no "S").
bool equalsNoCase(const QString& a, const char* b)
{
    const qsizetype length = qstrlen(b);
    if (a.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = a.at(i).unicode();
        // Any code unit above 0x7F fails at once, so U+017F (long s), which Unicode would
        // uppercase to 'S', never matches "S".
        if (c > 0x7F || asciiUpper(c) != asciiUpper(char16_t(uchar(b[i]))))
            return false;
    }
    return true;
}

} // namespace

const std::vector<ConfigField>& configFields()
{
    // A function-local static built once on first use, so the pointers that findConfigField
    // returns stay valid for the rest of the program.
    static const std::vector<ConfigField> fields = {
        text("IP", kConfigFile, &W::ip, "192.168.0.1"),
        text("SLIDE", kConfigFile, &W::slide, "32"),
        text("ACTIVITY", kConfigFile, &W::activity, "60"),
        text("TIMER", kConfigFile, &W::timer, "5"),
        text("RETRIES", kConfigFile, &W::retries, "3"),
        text("BAUD", kConfigFile, &W::baud, "19200"),
        ConfigField{"PARITY", kConfigFile, ConfigFieldKind::Parity, nullptr, nullptr, "NONE"},
        flag("LCD", kConfigFile, &W::lcd, "NO"),
        flag("KEY4X4", kConfigFile, &W::key4x4, "NO"),
        text("INDEX", kConfigFile, &W::index, "default.asp"),
        text("NOTFOUND", kConfigFile, &W::notFound, "nf.htm"),
        flag("DEBUG", kConfigFile, &W::debug, "YES"),
        flag("I2CSLAVERCV", kConfigFile, &W::i2cSlaveRcv, "NO"),
        text("PORT", kConfig1File, &W::port, "80"),
        text("GATE", kConfig1File, &W::gate, "192.168.0.9"),
        text("NETMASK", kConfig1File, &W::netmask, "255.255.255.0"),
        text("USER", kPasswordFile, &W::user, "ANONYMOUS"),
        text("PASSWORD", kPasswordFile, &W::password, "RERIZ"),
        text("FTP_PORT", kConfigFtpFile, &W::ftpPort, "21"),
        text("FTP_DATAPORT", kConfigFtpFile, &W::ftpDataPort, "2131"),
        text("FTP_LOGIN", kConfigFtpFile, &W::ftpLogin, ""),
        text("FTP_PASSWORD", kConfigFtpFile, &W::ftpPassword, ""),
    };
    return fields;
}

const ConfigField* findConfigField(const QString& key)
{
    for (const ConfigField& field : configFields()) {
        // The first match in table order wins, and the keys differ from each other even ignoring
        // case, so at most one field can match.
        if (equalsNoCase(key, field.key))
            return &field;
    }
    return nullptr;
}

QString parityText(Parity parity)
{
    switch (parity) {
    case Parity::None: return QStringLiteral("NONE");
    case Parity::Even: return QStringLiteral("EVEN");
    case Parity::Odd: return QStringLiteral("ODD");
    case Parity::Unchosen: break;
    }
    return QString();
}

QString fieldText(const WebServerConfig& config, const ConfigField& field)
{
    switch (field.kind) {
    case ConfigFieldKind::Text: return config.*field.text;
    case ConfigFieldKind::Switch: return config.*field.flag ? QStringLiteral("YES") : QStringLiteral("NO");
    case ConfigFieldKind::Parity: break;
    }
    // Parity fields leave the switch and arrive here; only the kind decides this, and field.text
    // and field.flag are not touched.
    return parityText(config.parity);
}

void applyReadValue(WebServerConfig& config, const ConfigField& field, const QString& value)
{
    switch (field.kind) {
    case ConfigFieldKind::Text: config.*field.text = value; return;
    // Anything but YES turns the switch off, including NO, empty or other text; "yes" gives true,
    // while "Y" gives false.
    case ConfigFieldKind::Switch: config.*field.flag = equalsNoCase(value, "YES"); return;
    case ConfigFieldKind::Parity:
        // When no word matches, the parity is left as it was, so a bad PARITY line keeps whatever
        // was set before.
        for (Parity p : {Parity::None, Parity::Even, Parity::Odd}) {
            if (equalsNoCase(value, parityText(p).toLatin1().constData()))
                config.parity = p;
        }
        return;
    }
}

bool setFieldText(WebServerConfig& config, const ConfigField& field, const QString& value)
{
    switch (field.kind) {
    case ConfigFieldKind::Text: config.*field.text = value; return true;
    case ConfigFieldKind::Switch:
        if (!equalsNoCase(value, "YES") && !equalsNoCase(value, "NO"))
            return false;
        config.*field.flag = equalsNoCase(value, "YES");
        return true;
    case ConfigFieldKind::Parity:
        // Empty input clears the choice to Unchosen, which applyReadValue never does.
        if (value.isEmpty()) {
            config.parity = Parity::Unchosen;
            return true;
        }
        for (Parity p : {Parity::None, Parity::Even, Parity::Odd}) {
            if (equalsNoCase(value, parityText(p).toLatin1().constData())) {
                config.parity = p;
                return true;
            }
        }
        return false;
    }
    // Every one of the three kinds returns inside the switch; this return covers only a value
    // outside them.
    return false;
}

} // namespace razo
