/*
 * Decides from a file's first bytes whether a downloaded installer is run directly or handed to
 * the desktop, and starts it from its own folder.
 */
#include "update/InstallerStart.h"

#include "platform/ErrorText.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace razo {

bool isRunnableProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("\x7f"
                              "ELF",
                              4) ||
           head.startsWith("#!");
}

std::error_code startInstaller(ProgramLauncher& launcher, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!isRunnableProgram(path))
        return launcher.openWithDefault(path, folder);
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    // The user's execute bit is added to the current mode and the other bits are kept. A failed
    // stat or chmod returns the system error.
    if (::stat(native.constData(), &status) != 0 || ::chmod(native.constData(), status.st_mode | S_IXUSR) != 0)
        return lastError();
    return launcher.startDetached(path, {}, folder);
}

} // namespace razo
