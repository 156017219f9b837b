/*
 * Classifies a path with stat, which follows symbolic links, and turns each kind into the words of
 * the status line for an entry that is not sent. opensAsRegularFile checks again, on an opened
 * descriptor rather than by name.
 */
#include "platform/SourceKind.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace razo {

SourceKind sourceKind(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // stat fails both when nothing is there and when a link's target is gone; lstat does not
    // follow the link, so it tells the two apart. Any other stat failure also gives Missing unless
    // lstat sees a link.
    if (::stat(name.constData(), &st) != 0) {
        struct stat link {};
        const bool dangling = ::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode);
        return dangling ? SourceKind::BrokenLink : SourceKind::Missing;
    }
    if (S_ISREG(st.st_mode))
        return SourceKind::Regular;
    if (S_ISDIR(st.st_mode))
        return SourceKind::Folder;
    if (S_ISFIFO(st.st_mode))
        return SourceKind::Pipe;
    if (S_ISSOCK(st.st_mode))
        return SourceKind::Socket;
    // Character and block devices, and any type not tested above, all end here.
    return SourceKind::Device;
}

QString sourceKindText(SourceKind kind)
{
    switch (kind) {
    case SourceKind::Regular: return QStringLiteral("a regular file");
    case SourceKind::Folder: return QStringLiteral("a folder");
    case SourceKind::Missing: return QStringLiteral("missing");
    case SourceKind::BrokenLink: return QStringLiteral("a link to nothing");
    case SourceKind::Pipe: return QStringLiteral("a named pipe");
    case SourceKind::Device: return QStringLiteral("a device");
    case SourceKind::Socket: return QStringLiteral("a socket");
    }
    // Reached only with a value outside the enum, which gets an empty text.
    return {};
}

QString skippedSourceLine(const QString& name, SourceKind kind)
{
    // Missing has its own wording, because "it is missing, not a regular file" would read wrongly.
    if (kind == SourceKind::Missing)
        return QStringLiteral("%1 is skipped: it does not exist.").arg(name);
    return QStringLiteral("%1 is skipped: it is %2, not a regular file.").arg(name, sourceKindText(kind));
}

bool opensAsRegularFile(const QString& path)
{
    // O_NONBLOCK stops open from waiting for a writer on a named pipe, and O_NOCTTY stops a
    // terminal device from becoming the controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

} // namespace razo
