#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace razo {

QString programFolder()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty())
        return QString();
    return QString::fromStdString(exe.parent_path().string());
}

} // namespace razo
