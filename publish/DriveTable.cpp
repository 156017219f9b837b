#include "publish/DriveTable.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "publish/VirtualDrives.h"

namespace razo::vdrive {

namespace {

std::string systemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// Creates `folder` and its missing parents; the folder itself ends private.
bool makePrivateFolder(const std::string& folder, std::string& error)
{
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = systemError("Cannot create folder", part);
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "Not a folder: " + folder;
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        error = "The drive table folder belongs to another user: " + folder;
        return false;
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        error = systemError("Cannot make private", folder);
        return false;
    }
    return true;
}

// mtools strings end at the next quote and drop backslashes.
bool nameableInMtools(const std::string& path)
{
    return path.find_first_of("\"\\\n\r") == std::string::npos;
}

bool parseDeviceComment(const std::string& line, char& letter, int& device)
{
    // "# Z: device 1"
    char drive = 0;
    if (std::sscanf(line.c_str(), "# %c: device %d", &drive, &device) != 2)
        return false;
    letter = parseDriveLetter(std::string(1, drive) + ":");
    return letter != 0;
}

} // namespace

std::unique_ptr<DriveTable> DriveTable::open(std::string& error)
{
    const std::string folder = driveTableFolder();
    if (!nameableInMtools(folder)) {
        error = "The drive table folder cannot be named in an mtools configuration: " + folder;
        return nullptr;
    }
    if (!makePrivateFolder(folder, error))
        return nullptr;
    const std::string lockPath = driveTableLockPath();
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = systemError("Cannot open", lockPath);
        return nullptr;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error = systemError("Cannot lock", lockPath);
            ::close(fd);
            return nullptr;
        }
    }
    std::unique_ptr<DriveTable> table(new DriveTable(folder, fd));
    if (!table->load(error))
        return nullptr;
    return table;
}

DriveTable::DriveTable(std::string folder, int lockFd)
    : m_folder(std::move(folder)), m_lockFd(lockFd)
{
}

DriveTable::~DriveTable()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the flock
}

bool DriveTable::load(std::string& error)
{
    std::string text;
    const std::string path = driveTablePath();
    if (!readTextFile(path, text) && ::access(path.c_str(), F_OK) == 0) {
        error = systemError("Cannot read", path);
        return false;
    }
    for (char letter : definedLetters(text))
        m_devices[letter] = -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        char letter = 0;
        int device = -1;
        if (parseDeviceComment(line, letter, device) && m_devices.count(letter))
            m_devices[letter] = device;
    }
    return true;
}

bool DriveTable::save(std::string& error) const
{
    std::ostringstream text;
    text << "# Virtual drives of Tarvimax Razoziraz, kept by filedisk.\n"
            "# mtools reads this file through MTOOLSRC. Do not edit while a drive is mounted.\n";
    for (const auto& [letter, device] : m_devices) {
        text << "# " << letter << ": device " << device << "\n";
        text << "drive " << letter << ": file=\"" << linkPath(letter) << "\"\n";
    }
    const std::string path = driveTablePath();
    const std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = systemError("Cannot write", temporary);
        return false;
    }
    const std::string data = text.str();
    // No fsync: the table describes this session's mappings only, and the
    // rename alone keeps readers from seeing a half-written file.
    const bool written = ::write(fd, data.data(), data.size()) == ssize_t(data.size());
    if (::close(fd) != 0 || !written) {
        error = systemError("Cannot write", temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    // Replaced whole, so mtools never reads a half-written table.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = systemError("Cannot replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string DriveTable::linkPath(char letter) const
{
    return m_folder + "/" + letter + ".img";
}

int DriveTable::deviceOf(char letter) const
{
    auto found = m_devices.find(letter);
    return found == m_devices.end() ? -1 : found->second;
}

std::string DriveTable::imageOf(char letter) const
{
    if (!contains(letter))
        return std::string();
    char target[4096];
    ssize_t size = ::readlink(linkPath(letter).c_str(), target, sizeof target - 1);
    return size < 0 ? std::string() : std::string(target, std::size_t(size));
}

bool DriveTable::add(char letter, int device, const std::string& imagePath, std::string& error)
{
    const std::string link = linkPath(letter);
    ::unlink(link.c_str()); // a link left behind by an interrupted unmount
    if (::symlink(imagePath.c_str(), link.c_str()) != 0) {
        error = systemError("Cannot create", link);
        return false;
    }
    m_devices[letter] = device;
    if (save(error))
        return true;
    m_devices.erase(letter);
    ::unlink(link.c_str());
    return false;
}

bool DriveTable::remove(char letter, std::string& error)
{
    auto found = m_devices.find(letter);
    if (found == m_devices.end())
        return true;
    const int device = found->second;
    m_devices.erase(found);
    if (!save(error)) {
        m_devices[letter] = device;
        return false;
    }
    ::unlink(linkPath(letter).c_str());
    return true;
}

} // namespace razo::vdrive
