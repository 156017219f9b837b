/*
 * Decides which entries of a project folder the list shows and adds up byte sizes for the
 * selected-size pane. listProjectFiles reads the folder once with readdir, keeps what listed()
 * accepts and sorts it. entrySize and folderSize call each other, so a folder entry is measured by
 * walking everything below it, with the sums kept as 32-bit unsigned values that wrap past 4 GiB.
 */
#include "project/FolderListing.h"

#include "platform/FileAttributes.h"
#include "platform/FileNames.h"
#include "project/ProjectNames.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace razo {

namespace {

bool listed(const QString& path, const QString& name)
{
    const FileAttributes attributes = readFileAttributes(path);
    if (attributes.cannotRead || attributes.directory)
        return false;
    // Only the pair hidden plus the name thumbs.db drops a file; a visible thumbs.db or another
    // hidden file stays.
    return !(attributes.hidden && sameNameNoCase(name, QStringLiteral("thumbs.db")));
}

quint32 folderSize(const QString& folder)
{
    quint32 total = 0;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return 0;
    while (dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString path = ProjectNames::childPath(folder, name);
        struct stat st {};
        // Linked folders are not followed: a link loop must not hang the pane.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // Real sub-folders recurse here; every other entry is measured by entrySize.
        if (S_ISDIR(st.st_mode))
            total += folderSize(path);
        else
            total += entrySize(path);
    }
    ::closedir(dir);
    return total;
}

} // namespace

QStringList listProjectFiles(const QString& folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (listed(ProjectNames::childPath(folder, name), name))
            names << name;
    }
    ::closedir(dir);
    // Case-insensitive order comes first; names equal apart from case, such as "A.txt" and
    // "a.txt", fall back to the case-sensitive compare, so their order is fixed.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

quint32 entrySize(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    if (S_ISDIR(st.st_mode))
        return folderSize(path);
    // Only the low 32 bits of a size count: a file of 4 GiB plus 10 bytes adds 10.
    return quint32(quint64(st.st_size) & 0xffffffffu);
}

QString selectedSizeText(quint32 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("Selected Size: %1 Bytes").arg(bytes);
    // Whole kilobytes, rounded down: 1536 bytes show as 1 KB, while 1023 bytes still show as
    // bytes.
    return QStringLiteral("Selected Size: %1 KB").arg(bytes / 1024);
}

} // namespace razo
