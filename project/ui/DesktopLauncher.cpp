#include "project/ui/DesktopLauncher.h"

#include <QDesktopServices>
#include <QUrl>

namespace razo {

std::error_code DesktopLauncher::openWithDefault(const QString& path, const QString& /*workingFolder*/)
{
    // QDesktopServices hands the file to the desktop and returns at once.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return {};
    return std::make_error_code(std::errc::no_such_file_or_directory);
}

} // namespace razo
