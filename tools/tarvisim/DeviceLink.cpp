/*
 * Makes a symbolic link from a fixed path to the pty and remembers both names, so the destructor
 * removes the link only while it still points at the same target.
 */
#include "DeviceLink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

DeviceLink::~DeviceLink()
{
    if (m_path.empty())
        return;
    // Only our own link: another simulator may have taken the name since.
    std::error_code ec;
    if (std::filesystem::read_symlink(m_path, ec) == m_target)
        ::unlink(m_path.c_str());
}

bool DeviceLink::create(const std::string &path, const std::string &target, std::string &error)
{
    std::error_code ec;
    auto status = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_symlink(status)) {
            error = "'" + path + "' exists and is not a symbolic link";
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(target.c_str(), path.c_str()) != 0) {
        error = "cannot create '" + path + "': " + std::strerror(errno);
        return false;
    }
    m_path = path;
    m_target = target;
    return true;
}
