#include "ConfigDialogFields.h"

#include <iterator>

namespace {

struct TextField {
    const char* key;
    QString WebServerConfig::*member;
};

struct SwitchField {
    const char* key;
    bool WebServerConfig::*member;
};

const TextField kTextFields[] = {
    {"IP", &WebServerConfig::ip},
    {"GATE", &WebServerConfig::gate},
    {"NETMASK", &WebServerConfig::netmask},
    {"SLIDE", &WebServerConfig::slide},
    {"ACTIVITY", &WebServerConfig::activity},
    {"TIMER", &WebServerConfig::timer},
    {"RETRIES", &WebServerConfig::retries},
    {"PORT", &WebServerConfig::port},
    {"USER", &WebServerConfig::user},
    {"PASSWORD", &WebServerConfig::password},
    {"BAUD", &WebServerConfig::baud},
    {"INDEX", &WebServerConfig::index},
    {"NOTFOUND", &WebServerConfig::notFound},
    {"FTP_LOGIN", &WebServerConfig::ftpLogin},
    {"FTP_PASSWORD", &WebServerConfig::ftpPassword},
    {"FTP_PORT", &WebServerConfig::ftpPort},
    {"FTP_DATAPORT", &WebServerConfig::ftpDataPort},
};

const SwitchField kSwitchFields[] = {
    {"LCD", &WebServerConfig::lcd},
    {"I2CSLAVERCV", &WebServerConfig::i2cSlaveRcv},
    {"KEY4X4", &WebServerConfig::key4x4},
    {"DEBUG", &WebServerConfig::debug},
};

const Parity kParities[] = {Parity::None, Parity::Even, Parity::Odd};

template <typename Field>
const Field* findField(const Field* begin, const Field* end, const QString& key)
{
    for (const Field* field = begin; field != end; ++field)
        if (key == QLatin1String(field->key))
            return field;
    return nullptr;
}

const TextField* textField(const QString& key)
{
    return findField(std::begin(kTextFields), std::end(kTextFields), key);
}

const SwitchField* switchField(const QString& key)
{
    return findField(std::begin(kSwitchFields), std::end(kSwitchFields), key);
}

} // namespace

namespace ConfigDialogFields {

QStringList textKeys()
{
    QStringList keys;
    for (const auto& field : kTextFields)
        keys << QLatin1String(field.key);
    return keys;
}

QStringList switchKeys()
{
    QStringList keys;
    for (const auto& field : kSwitchFields)
        keys << QLatin1String(field.key);
    return keys;
}

QString text(const WebServerConfig& config, const QString& key)
{
    const TextField* field = textField(key);
    return field ? config.*(field->member) : QString();
}

void setText(WebServerConfig& config, const QString& key, const QString& value)
{
    if (const TextField* field = textField(key))
        config.*(field->member) = value;
}

bool isOn(const WebServerConfig& config, const QString& key)
{
    const SwitchField* field = switchField(key);
    return field && config.*(field->member);
}

void setOn(WebServerConfig& config, const QString& key, bool on)
{
    if (const SwitchField* field = switchField(key))
        config.*(field->member) = on;
}

QStringList parityChoices() { return {QStringLiteral("NONE"), QStringLiteral("EVEN"), QStringLiteral("ODD")}; }

int parityIndex(const WebServerConfig& config)
{
    for (int i = 0; i < 3; ++i)
        if (kParities[i] == config.parity)
            return i;
    return -1;
}

void setParityIndex(WebServerConfig& config, int index)
{
    config.parity = index >= 0 && index < 3 ? kParities[index] : Parity::Unchosen;
}

} // namespace ConfigDialogFields
