/*
 * Reads and writes single WebServerConfig values for the configuration dialog by key. Each key is
 * resolved through findConfigField, and the value is then reached through the field's
 * pointer-to-member. The text and switch accessors quietly ignore a key that is unknown, of
 * another kind, or differs in case from the table's key. The parity list is handled by index,
 * using the same None, Even, Odd order on both sides.
 */
#include "config/ConfigDialogFields.h"

#include "config/ConfigFields.h"

namespace razo {

namespace {

const Parity kParities[] = {Parity::None, Parity::Even, Parity::Odd};

// The field of `key` when it is of the given kind; the dialog knows its keys
// exactly, so nothing is matched loosely here.
const ConfigField* fieldOfKind(const QString& key, ConfigFieldKind kind)
{
    const ConfigField* field = findConfigField(key);
    // findConfigField folds case, so this exact comparison is what rejects, for example, "ip" for
    // the "IP" field.
    return field && field->kind == kind && key == QLatin1String(field->key) ? field : nullptr;
}

} // namespace

namespace ConfigDialogFields {

QString text(const WebServerConfig& config, const QString& key)
{
    const ConfigField* field = fieldOfKind(key, ConfigFieldKind::Text);
    return field ? config.*(field->text) : QString();
}

void setText(WebServerConfig& config, const QString& key, const QString& value)
{
    if (const ConfigField* field = fieldOfKind(key, ConfigFieldKind::Text))
        config.*(field->text) = value;
}

bool isOn(const WebServerConfig& config, const QString& key)
{
    const ConfigField* field = fieldOfKind(key, ConfigFieldKind::Switch);
    return field && config.*(field->flag);
}

void setOn(WebServerConfig& config, const QString& key, bool on)
{
    if (const ConfigField* field = fieldOfKind(key, ConfigFieldKind::Switch))
        config.*(field->flag) = on;
}

QStringList parityChoices() { return {QStringLiteral("NONE"), QStringLiteral("EVEN"), QStringLiteral("ODD")}; }

int parityIndex(const WebServerConfig& config)
{
    for (int i = 0; i < 3; ++i)
        if (kParities[i] == config.parity)
            return i;
    // Unchosen maps to -1, and setParityIndex turns -1 back into Unchosen, so the round trip keeps
    // "nothing chosen".
    return -1;
}

void setParityIndex(WebServerConfig& config, int index)
{
    // Indexes 0, 1 and 2 follow the order of parityChoices, so index 1 ("EVEN") sets Parity::Even.
    config.parity = index >= 0 && index < 3 ? kParities[index] : Parity::Unchosen;
}

} // namespace ConfigDialogFields

} // namespace razo
