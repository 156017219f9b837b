#pragma once

#include <string>

// A fixed name for the pty (e.g. /tmp/ttyTARVI), so that a port setting can
// stay the same from run to run. Removed again on destruction.
class DeviceLink {
public:
    DeviceLink() = default;
    DeviceLink(const DeviceLink &) = delete;
    DeviceLink &operator=(const DeviceLink &) = delete;
    ~DeviceLink();

    // Replaces an existing symbolic link at path, never any other file.
    bool create(const std::string &path, const std::string &target, std::string &error);

private:
    std::string m_path;
    std::string m_target;
};
