#include "app/ui/LockKeyLeds.h"

#include <QDir>
#include <QFile>

namespace razo {

namespace {

bool lit(const QString& ledFolder)
{
    QFile brightness(ledFolder + QStringLiteral("/brightness"));
    if (!brightness.open(QIODevice::ReadOnly))
        return false;
    // A sysfs attribute is one short line; never read more than that.
    return brightness.read(32).trimmed().toInt() > 0;
}

} // namespace

LockKeyLeds readLockKeyLeds(const QString& ledsFolder)
{
    LockKeyLeds leds;
    // The entries are symbolic links to the devices' folders.
    const QDir folder(ledsFolder);
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        bool* lock = name.endsWith(QLatin1String("::capslock"))     ? &leds.capsLock
                     : name.endsWith(QLatin1String("::numlock"))    ? &leds.numLock
                     : name.endsWith(QLatin1String("::scrolllock")) ? &leds.scrollLock
                                                                    : nullptr;
        if (lock && !*lock)
            *lock = lit(folder.filePath(name));
    }
    return leds;
}

} // namespace razo
