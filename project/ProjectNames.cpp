/*
 * Pure string rules for the project commands, with no file-system access: name validation against
 * reserved device names and forbidden characters, the fixed list of new-file types, extension
 * handling for new files and web pages, and trailing-separator trimming and path joining for
 * folders. Both static lists are built once on first use and returned by reference.
 */
#include "project/ProjectNames.h"

namespace razo::ProjectNames {

namespace {

const QStringList& reservedNames()
{
    static const QStringList names = {
        QStringLiteral("CON"),  QStringLiteral("AUX"),  QStringLiteral("COM1"), QStringLiteral("COM2"),
        QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"),
        QStringLiteral("COM7"), QStringLiteral("COM8"), QStringLiteral("COM9"), QStringLiteral("LPT1"),
        QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"),
        QStringLiteral("LPT6"), QStringLiteral("LPT7"), QStringLiteral("LPT8"), QStringLiteral("LPT9"),
        QStringLiteral("PRN"),  QStringLiteral("NUL")};
    return names;
}

} // namespace

bool isValidProjectName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // The whole name is compared, so "con" is refused but "CON.txt" or "CONSOLE" pass here.
    if (reservedNames().contains(name, Qt::CaseInsensitive))
        return false;
    static const QString forbidden = QStringLiteral("\"\\/:|*?<>");
    // Each character is checked on its own, e.g. "my:site" fails on ':'.
    for (QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}

const QList<NewFileType>& newFileTypes()
{
    static const QList<NewFileType> types = {
        {QStringLiteral("Text File"), QStringLiteral("txt")},
        {QStringLiteral("ASP File"), QStringLiteral("asp")},
        {QStringLiteral("HTML File"), QStringLiteral("html")},
    };
    return types;
}

QString newFileName(const QString& entered, int typeIndex)
{
    const QString extension = newFileTypes().value(typeIndex).extension;
    const QStringList parts = entered.split(QLatin1Char('.'));
    // With typeIndex 2, "index" has one part and becomes "index.html", "page.html" stays as
    // entered, and "page.HTML" becomes "page.HTML.html" because the comparison is case-sensitive.
    if (parts.size() >= 2 && parts.last() == extension)
        return entered;
    return entered + QLatin1Char('.') + extension;
}

bool isWebPage(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = fileName.mid(dot + 1);
    // Only the text after the last dot counts, so "a.asp.txt" is not a page; "htm" must match
    // exactly, while "html" also accepts longer endings such as "htmlx".
    return extension.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
           extension.compare(QLatin1String("asp"), Qt::CaseInsensitive) == 0 ||
           extension.startsWith(QLatin1String("html"), Qt::CaseInsensitive);
}

QString dropOneTrailingSeparator(const QString& path)
{
    // Either kind of separator, but only one: "dest//" becomes "dest/".
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path.chopped(1);
    return path;
}

QString normalizedFolder(const QString& path)
{
    QString folder = path;
    // Stops at one character so "/" stays "/", "///" becomes "/" and "/a/b//" becomes "/a/b";
    // backslashes are not trimmed here.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString childPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace razo::ProjectNames
