#include "publish/diskimage/DiskImageLocation.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace razo {

namespace {

std::error_code systemError(int error) { return std::error_code(error, std::generic_category()); }

// Images named after a process that has ended (a run that was killed, or
// kept its image), and the one fixed name earlier versions used.
void removeLeftovers(const QString& folder)
{
    QFile::remove(folder + QStringLiteral("/image.bin"));
    const QStringList names = QDir(folder).entryList({QStringLiteral("image-*-*.bin")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        bool number = false;
        const pid_t pid = pid_t(name.section(u'-', 1, 1).toInt(&number));
        if (number && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(folder + u'/' + name);
    }
}

} // namespace

QString temporaryImageFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Harkel/Razoziraz/DiskImage");
}

std::error_code createTemporaryImage(const QString& folder, qint64 sizeBytes, QString& imagePath)
{
    imagePath.clear();
    if (!QDir().mkpath(folder))
        return systemError(EACCES);
    removeLeftovers(folder);
    QByteArray name = QFile::encodeName(folder + QStringLiteral("/image-%1-XXXXXX.bin").arg(::getpid()));
    // O_EXCL, mode 0600: never an existing file, never through a link.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return systemError(errno);
    const int sized = ::ftruncate(fd, off_t(sizeBytes)) == 0 ? 0 : errno;
    ::close(fd);
    if (sized) {
        ::unlink(name.constData());
        return systemError(sized);
    }
    imagePath = QFile::decodeName(name);
    return {};
}

} // namespace razo
