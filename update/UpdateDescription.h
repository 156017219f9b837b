#pragma once
// The description file "update.cfg": line 1 the newest release's version,
// line 2 the installer's URL, an optional line 3 "sha256:HEX" with the
// installer's digest; further lines are ignored.
#include <QByteArray>
#include <QString>

namespace razo {

struct UpdateDescription {
    QByteArray version;
    QByteArray downloadUrl;
    // Lower-case hexadecimal SHA-256 of the installer; empty when the file
    // names none.
    QByteArray sha256;
};

enum class DescriptionParse { Ok, MissingLineFeed, BadDigest };

// Lines end in CR LF: a line is the text before its line feed without its
// last character, so a line ending in a bare LF loses its last character,
// as the program always read it. The digest line is read whole (white space
// and a CR trimmed) since a digest cut short could never match.
DescriptionParse parseUpdateDescription(const QByteArray& text, UpdateDescription& description);

// Text comparison ignoring letter case, character by character: a remote
// version counts as newer only when it sorts after ours ("4" is newer than
// "3.04.08", "10.00.00" is not).
bool isNewerVersion(const QByteArray& remote, const QByteArray& own);

} // namespace razo
