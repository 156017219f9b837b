#pragma once
// The release description comes from the network: its version and the
// installer's name are untrusted. What of it is shown must not carry
// terminal escape sequences, and the name it gives the saved file must not
// reach outside the download folder, hide the file or surprise a shell.
#include <QString>

namespace razo {

// Printable ASCII (space to '~') kept, every other character shown as '?'.
QString printableAscii(const QString& text);

// Control characters (C0, DEL, C1) shown as '?'; other characters kept.
QString withoutControls(const QString& text);

// A name of 1 to kInstallerNameMaxLength characters from [A-Za-z0-9._+-]
// that does not start with '.'.
bool isSafeInstallerName(const QString& name);

// Why `name` is refused, with the name shown safely.
QString unsafeInstallerNameText(const QString& name);

} // namespace razo
