/*
 * Places the temporary disk image in the user's cache folder and clears the way for a new image
 * there.
 */
#include "publish/DiskImageLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace razo {

QString temporaryImageFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // An unset, empty or relative value is ignored, and the home folder's .cache is used instead.
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Harkel/Razoziraz/DiskImage");
}

QString temporaryImagePath()
{
    return temporaryImageFolder() + QStringLiteral("/image.bin");
}

std::error_code prepareTemporaryImage(const QString& imagePath)
{
    const QString folder = QFileInfo(imagePath).path();
    // mkpath gives no reason for a failure, so EACCES stands for any failure.
    if (!QDir().mkpath(folder))
        return std::error_code(EACCES, std::generic_category());
    // ENOENT only means there was no old image, which is fine.
    if (::unlink(QFile::encodeName(imagePath).constData()) != 0 && errno != ENOENT)
        return std::error_code(errno, std::generic_category());
    return {};
}

} // namespace razo
