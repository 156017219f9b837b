/*
 * Cleans text from the release description for display, and checks the installer name against a
 * fixed character set, a length limit and a leading-dot rule.
 */
#include "update/UntrustedText.h"

#include "update/UpdateConstants.h"

#include <algorithm>

namespace razo {

namespace {

// Checked per UTF-16 unit, so a character outside the BMP becomes two '?'.
bool isPrintableAscii(QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; }

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7f && u <= 0x9f);
}

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_' ||
           u == '+' || u == '-';
}

} // namespace

QString printableAscii(const QString& text)
{
    QString shown = text;
    std::replace_if(
        shown.begin(), shown.end(), [](QChar c) { return !isPrintableAscii(c); }, QLatin1Char('?'));
    return shown;
}

QString withoutControls(const QString& text)
{
    QString shown = text;
    std::replace_if(shown.begin(), shown.end(), isControl, QLatin1Char('?'));
    return shown;
}

bool isSafeInstallerName(const QString& name)
{
    // The empty name is rejected before front() is read.
    return !name.isEmpty() && name.size() <= kInstallerNameMaxLength && name.front() != QLatin1Char('.') &&
           std::all_of(name.begin(), name.end(), isNameCharacter);
}

QString unsafeInstallerNameText(const QString& name)
{
    // A hostile name may be long as well: show a bounded part of it.
    const QString shown = printableAscii(name.left(kInstallerNameMaxLength + 1));
    return QStringLiteral("'%1' is not a file name we save: only letters, digits, '.', '_', '+' and '-', "
                          "not starting with '.', at most %2 characters")
        .arg(shown)
        .arg(kInstallerNameMaxLength);
}

} // namespace razo
