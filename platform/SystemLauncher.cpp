#include "platform/SystemLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace razo {

namespace {

// QProcess does not say why a start failed; the usual reasons are a missing
// program or one that may not be executed.
std::error_code whyNotStartable(const QString& program)
{
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty() || !QFileInfo::exists(found))
        return {ENOENT, std::generic_category()};
    if (QFileInfo(found).isDir())
        return {EISDIR, std::generic_category()};
    if (::access(QFile::encodeName(found).constData(), X_OK) != 0)
        return {errno, std::generic_category()};
    return {};
}

} // namespace

std::error_code SystemLauncher::startDetached(const QString& program, const QStringList& arguments,
                                              const QString& workingFolder)
{
    if (std::error_code error = whyNotStartable(program))
        return error;
    if (!QProcess::startDetached(program, arguments, workingFolder))
        return {ENOEXEC, std::generic_category()};
    return {};
}

std::error_code SystemLauncher::openWithDefault(const QString& path, const QString& workingFolder)
{
    return startDetached(QStringLiteral("xdg-open"), {path}, workingFolder);
}

} // namespace razo
