/*
 * Splits a raw listing into lines and turns each line into an FtpEntry with one of three parsers:
 * MLSD fact lines, Unix "ls -l" lines and DOS/IIS lines. A LIST line is tried as Unix first and as
 * DOS only when that fails; a line that fits no parser is dropped. The size stays -1 where a line
 * shows none. The parsers keep every name they find, "." and ".." included; isPlainListedName is
 * the separate test callers apply before sending a name back.
 */
#include "publish/ftp/FtpListing.h"

#include <QRegularExpression>

namespace razo {

namespace {

// Splitting on '\n' and chopping a trailing '\r' accepts both CRLF and LF listings. Only lines
// that are blank after trimming are dropped; kept lines are not trimmed, so a name's own leading
// or trailing spaces survive.
QList<QByteArray> lines(const QByteArray& listing)
{
    QList<QByteArray> result;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            result.append(line);
    }
    return result;
}

QString nameOf(const QByteArray& bytes) { return QString::fromUtf8(bytes); }

// "type=dir;size=0;modify=...; name" (RFC 3659): facts, one space, the name.
bool parseMlsdLine(const QByteArray& line, FtpEntry& entry)
{
    // Only the first space ends the facts, so a name with spaces stays whole: "type=file;size=12;
    // my file" gives facts "type=file", "size=12" and an empty one (skipped for lacking '='), and
    // the name "my file".
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return false;
    entry.name = nameOf(line.mid(space + 1));
    if (entry.name.isEmpty())
        return false;
    entry.directory = false;
    for (const QByteArray& fact : line.left(space).split(';')) {
        const qsizetype equals = fact.indexOf('=');
        if (equals < 0)
            continue;
        // Keys and type values are lowered, so "Type=DIR" counts as a folder.
        const QByteArray key = fact.left(equals).toLower();
        // A size that is not a number or is negative leaves the entry's size at -1.
        if (key == "size") {
            bool number = false;
            const qint64 size = fact.mid(equals + 1).toLongLong(&number);
            if (number && size >= 0)
                entry.size = size;
            continue;
        }
        if (key != "type")
            continue;
        const QByteArray type = fact.mid(equals + 1).toLower();
        // cdir/pdir are the folder itself and its parent ("." and "..").
        if (type == "cdir")
            entry.name = QStringLiteral(".");
        else if (type == "pdir")
            entry.name = QStringLiteral("..");
        // Any other type (such as "file") makes a plain file; when a line holds several type facts
        // the last one decides.
        entry.directory = type == "dir" || type == "cdir" || type == "pdir";
    }
    return true;
}

// "drwxr-xr-x 2 owner group 4096 Jan  1 12:00 name": the name follows the
// time or year, the eighth field; a link shows as "name -> target".
bool parseUnixLine(const QByteArray& line, FtpEntry& entry)
{
    // Built once. Groups: the type letter, the link count, one or two owner/group fields, the
    // captured size, month, day, time or year, exactly one space, then the captured name.
    // "drwxr-xr-x 2 owner group 4096 Jan  1 12:00 name" gives a folder of size 4096 named "name".
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([\-dlbcps])[^ ]*\s+\d+\s+(?:\S+\s+){1,2}(\d+)\s+\S+\s+\d+\s+[\d:]+ (.+)$)"));
    const QRegularExpressionMatch match = pattern.match(nameOf(line));
    if (!match.hasMatch())
        return false;
    // Only 'd' marks a folder; a link ('l') is kept as a file entry whatever it points to.
    entry.directory = match.captured(1) == QLatin1String("d");
    entry.size = match.captured(2).toLongLong();
    entry.name = match.captured(3);
    if (match.captured(1) == QLatin1String("l")) {
        // "docs -> /srv/docs" becomes "docs".
        if (const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> ")); arrow >= 0)
            entry.name.truncate(arrow);
    }
    return !entry.name.isEmpty();
}

// "01-31-24  09:15PM       <DIR>          name" or "... 1234 name".
bool parseDosLine(const QByteArray& line, FtpEntry& entry)
{
    // Built once. "01-31-24  09:15PM       <DIR>          name" gives a folder named "name";
    // "01-31-24  09:15PM 1234 a.txt" gives a file of 1234 bytes.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\d{1,2}-\d{1,2}-\d{2,4}\s+\d{1,2}:\d{2}(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const QRegularExpressionMatch match = pattern.match(nameOf(line));
    if (!match.hasMatch())
        return false;
    entry.directory = match.captured(1) == QLatin1String("<DIR>");
    // A folder's size stays -1, since "<DIR>" shows none.
    if (!entry.directory)
        entry.size = match.captured(1).toLongLong();
    entry.name = match.captured(2);
    return true;
}

} // namespace

// Checks each UTF-16 unit of the name; "." and "..", which the parsers do return, are refused
// here.
bool isPlainListedName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QList<FtpEntry> parseMlsdListing(const QByteArray& listing)
{
    QList<FtpEntry> entries;
    for (const QByteArray& line : lines(listing)) {
        FtpEntry entry;
        if (parseMlsdLine(line, entry))
            entries.append(entry);
    }
    return entries;
}

QList<FtpEntry> parseListListing(const QByteArray& listing)
{
    QList<FtpEntry> entries;
    for (const QByteArray& line : lines(listing)) {
        FtpEntry entry;
        // Unix form first; DOS only when the Unix pattern does not match.
        if (parseUnixLine(line, entry) || parseDosLine(line, entry))
            entries.append(entry);
    }
    return entries;
}

} // namespace razo
