#include "drives/DriveTable.h"

#include "drives/VirtualDrives.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace razo::vdrive {

namespace {

std::string systemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// Creates `folder` and its missing parents; the folder itself ends private.
bool makePrivateFolder(const std::string& folder, std::string& error)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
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
bool nameableInMtools(const std::string& path) { return path.find_first_of("\"\\\n\r") == std::string::npos; }

bool parseDeviceComment(const std::string& line, char& letter, int& device, pid_t& owner)
{
    // "# Z: device 1 owner 4242"; tables of earlier versions have no owner.
    char drive = 0;
    int pid = 0;
    const int fields = std::sscanf(line.c_str(), "# %c: device %d owner %d", &drive, &device, &pid);
    if (fields < 2)
        return false;
    owner = fields == 3 && pid > 0 ? pid_t(pid) : 0;
    letter = parseDriveLetter(std::string(1, drive) + ":");
    return letter != 0;
}

bool processEnded(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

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

DriveTable::DriveTable(std::string folder, int lockFd) : m_folder(std::move(folder)), m_lockFd(lockFd) {}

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
        m_devices[letter] = Mapping{};
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        char letter = 0;
        int device = -1;
        pid_t owner = 0;
        if (parseDeviceComment(line, letter, device, owner) && m_devices.count(letter))
            m_devices[letter] = Mapping{device, owner};
    }
    return true;
}

bool DriveTable::save(std::string& error) const
{
    std::ostringstream text;
    text << "# Virtual drives of Tarvimax Razoziraz, kept by filedisk.\n"
            "# mtools reads this file through MTOOLSRC. Do not edit while a drive is mounted.\n";
    for (const auto& [letter, mapping] : m_devices) {
        text << "# " << letter << ": device " << mapping.device << " owner " << mapping.owner << "\n";
        text << "drive " << letter << ": file=\"" << linkPath(letter) << "\"\n";
    }
    const std::string path = driveTablePath();
    const std::string temporary = path + ".new";
    // Under the lock any earlier temporary file is a leftover of a writer
    // that died; whatever sits there, a link included, is never written through.
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

std::string DriveTable::linkPath(char letter) const { return m_folder + "/" + letter + ".img"; }

int DriveTable::deviceOf(char letter) const
{
    auto found = m_devices.find(letter);
    return found == m_devices.end() ? -1 : found->second.device;
}

pid_t DriveTable::ownerOf(char letter) const
{
    auto found = m_devices.find(letter);
    return found == m_devices.end() ? 0 : found->second.owner;
}

std::string DriveTable::imageOf(char letter) const
{
    if (!contains(letter))
        return std::string();
    char target[4096];
    ssize_t size = ::readlink(linkPath(letter).c_str(), target, sizeof target - 1);
    return size < 0 ? std::string() : std::string(target, std::size_t(size));
}

bool DriveTable::add(char letter, int device, const std::string& imagePath, pid_t owner, std::string& error)
{
    const std::string link = linkPath(letter);
    ::unlink(link.c_str()); // a link left behind by an interrupted unmount
    if (::symlink(imagePath.c_str(), link.c_str()) != 0) {
        error = systemError("Cannot create", link);
        return false;
    }
    m_devices[letter] = Mapping{device, owner};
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
    const Mapping mapping = found->second;
    m_devices.erase(found);
    if (!save(error)) {
        m_devices[letter] = mapping;
        return false;
    }
    ::unlink(linkPath(letter).c_str());
    return true;
}

bool DriveTable::releaseAbandoned(std::string& error)
{
    std::map<char, Mapping> abandoned;
    for (const auto& [letter, mapping] : m_devices) {
        struct stat image {};
        const bool gone = mapping.owner > 0 ? processEnded(mapping.owner)
                                            : ::stat(linkPath(letter).c_str(), &image) != 0 && errno == ENOENT;
        if (gone)
            abandoned.insert({letter, mapping});
    }
    if (abandoned.empty())
        return true;
    for (const auto& entry : abandoned)
        m_devices.erase(entry.first);
    if (!save(error)) {
        m_devices.merge(abandoned);
        return false;
    }
    for (const auto& entry : abandoned)
        ::unlink(linkPath(entry.first).c_str());
    return true;
}

char DriveTable::freeLetter() const
{
    const std::set<char> elsewhere = lettersDefinedElsewhere();
    for (char letter = 'Z'; letter >= 'A'; --letter) {
        if (!contains(letter) && !elsewhere.count(letter))
            return letter;
    }
    return 0;
}

} // namespace razo::vdrive
