/*
 * Replaces a file by writing a temporary sibling, copying the old file's attributes onto it,
 * syncing and closing it, and renaming it over the target. An error at any step stops the rest,
 * and any error once the temporary exists unlinks it. The target is resolved through a symbolic
 * link first, so the link stays and the file it points to is replaced.
 */
#include "platform/ReplaceFile.h"

#include "platform/ErrorText.h"
#include "platform/FileAttributes.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace razo {

namespace {

std::error_code code(int value) { return std::error_code(value, std::generic_category()); }

// A new, exclusive file beside `target`; created with 0666 less the umask,
// like any new file, and given the old file's permissions later.
int createTemporary(const QString& target, QByteArray& tempName)
{
    const QFileInfo info(target);
    // Up to 100 random names of the form .NAME.XXXXXXXX.tmp are tried; only a name clash tries
    // again, and any other open error returns at once with errno set.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.absolutePath() + QLatin1String("/.") + info.fileName() +
                             QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                           QLatin1Char('0'));
        tempName = QFile::encodeName(name);
        int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

std::error_code writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return lastError();
        // A write of zero bytes would loop forever, so it is reported as EIO.
        if (n == 0)
            return code(EIO);
        done += n;
    }
    return {};
}

// Everything but the rename, on the open temporary file.
std::error_code fillTemporary(int fd, const QString& oldPath, bool oldExists, const QByteArray& data)
{
    if (std::error_code error = writeAll(fd, data))
        return error;
    if (oldExists) {
        if (std::error_code error = carryAttributes(oldPath, fd))
            return error;
    }
    // Delayed write errors (a full disk on some file systems) show here.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return lastError();
    return {};
}

} // namespace

std::error_code replaceFile(const QString& path, const QByteArray& data)
{
    QString target = path;
    const QFileInfo link(path);
    // For a dangling link the target stays the link's own path, so the rename replaces the link
    // itself.
    if (link.isSymLink() && link.exists())
        target = link.canonicalFilePath();

    const FileAttributes old = readFileAttributes(target);
    if (!old.cannotRead && old.directory)
        return code(EISDIR);
    if (!old.cannotRead && old.readOnly)
        return code(EACCES);

    QByteArray tempName;
    int fd = createTemporary(target, tempName);
    if (fd < 0)
        return lastError();
    std::error_code error = fillTemporary(fd, target, !old.cannotRead, data);
    // A close error counts only when nothing failed before it, so the first error is the one
    // returned.
    if (::close(fd) != 0 && !error)
        error = lastError();
    if (!error && ::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0)
        error = lastError();
    if (error)
        ::unlink(tempName.constData());
    return error;
}

} // namespace razo
