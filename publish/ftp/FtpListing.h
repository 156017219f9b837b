#pragma once
// The entries of one remote folder from the server's listing: MLSD facts
// when the server offers MLSD, otherwise LIST lines in the Unix ("ls -l")
// or the DOS/IIS form. "." and ".." come back as folders, like any other.
#include <QByteArray>
#include <QList>
#include <QString>

namespace razo {

struct FtpEntry {
    QString name;
    bool directory = false;
    qint64 size = -1; // bytes, when the listing shows them

    bool operator==(const FtpEntry&) const = default;
};

// Names are taken as UTF-8. Lines that are no entry ("total 12", blank) are
// left out.
QList<FtpEntry> parseMlsdListing(const QByteArray& listing);
QList<FtpEntry> parseListListing(const QByteArray& listing);

// Whether a listed name is a plain name of the listed folder that may be
// sent back to the server: not empty, not "." or "..", no '/' or '\\' (a
// DOS-style separator becomes '/' on the way back) and no control character.
bool isPlainListedName(const QString& name);

} // namespace razo
