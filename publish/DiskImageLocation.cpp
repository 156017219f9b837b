#include "publish/DiskImageLocation.h"

#include <QDir>

namespace razo {

QString temporaryImageFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Harkel/Razoziraz/DiskImage");
}

QString temporaryImagePath()
{
    return temporaryImageFolder() + QStringLiteral("/image.bin");
}

} // namespace razo
