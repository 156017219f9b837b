/*
 * Finds the program's folders from the executable's own path. programFoldersFor chooses the
 * layout, and programFolders computes it once for the running program and keeps it in a
 * function-local static that programFolder and helperFolder read.
 */
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

namespace razo {

namespace {

constexpr char kPackageName[] = "razoziraz";

QString executableFolder()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable link gives the caller an empty string.
    if (error || exe.empty())
        return QString();
    return QString::fromStdString(exe.parent_path().string());
}

// The per-user data folder (XDG_DATA_HOME/Harkel/Razoziraz), spelled out so
// that it does not depend on the application name a program has set.
QString userDataFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // An empty or relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Harkel/Razoziraz");
}

} // namespace

ProgramFolders programFoldersFor(const QString& executableFolder)
{
    ProgramFolders folders;
    const QDir bin(executableFolder);
    const QString prefix = QDir::cleanPath(executableFolder + QStringLiteral("/.."));
    const QString share = prefix + QStringLiteral("/share/") + QLatin1String(kPackageName);
    // Both tests must pass: the folder is named bin and PREFIX/share/razoziraz exists. For
    // example, /opt/x/bin beside /opt/x/share/razoziraz takes its data from there and its helpers
    // from /opt/x/lib/razoziraz.
    if (bin.dirName() == QLatin1String("bin") && QFileInfo(share).isDir()) {
        folders.data = share;
        folders.helpers = prefix + QStringLiteral("/lib/") + QLatin1String(kPackageName);
        folders.writable = userDataFolder();
        folders.installed = true;
        return folders;
    }
    // Otherwise everything, written files included, sits beside the executable.
    folders.data = folders.helpers = folders.writable = executableFolder;
    return folders;
}

const ProgramFolders& programFolders()
{
    static const ProgramFolders folders = programFoldersFor(executableFolder());
    return folders;
}

QString programFolder() { return programFolders().data; }

QString helperFolder() { return programFolders().helpers; }

} // namespace razo
