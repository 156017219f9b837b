/*
 * Looks a name up in a folder first exactly, then by comparing it without regard to case against
 * the sorted entry list, hidden and system entries included.
 */
#include "platform/FileNames.h"

#include <QDir>

namespace razo {

bool sameNameNoCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString findNameNoCase(const QString& folder, const QString& name)
{
    if (name.isEmpty())
        return QString();
    QDir dir(folder);
    if (dir.exists(name))
        return name;
    // Sorted, so that of several spellings the same one is found every time.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString& entry : entries) {
        if (sameNameNoCase(entry, name))
            return entry;
    }
    return QString();
}

QString knownFilePath(const QString& folder, const QString& name)
{
    const QString found = findNameNoCase(folder, name);
    // Without a match the given spelling is used, so the result is a usable path even for a file
    // not yet created.
    return QDir(folder).filePath(found.isEmpty() ? name : found);
}

} // namespace razo
