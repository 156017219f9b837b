#include "PortLock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace razo::comms {

namespace {

// A lock file that is still being written may be empty for a moment; one
// that stays unreadable longer than this was left by a dead writer.
constexpr time_t kUnreadableGraceSeconds = 5;

bool processAlive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// The PID in a lock file: ASCII (the usual form) or a 4-byte binary int
// (old UUCP). 0 when there is none; -1 when the file cannot be opened.
pid_t readLockPid(const std::string& path, struct stat& info)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    char text[32] = {};
    ssize_t size = ::read(fd, text, sizeof text - 1);
    if (::fstat(fd, &info) != 0)
        info = {};
    ::close(fd);
    if (size == 4 && info.st_size == 4) {
        int binary = 0;
        std::memcpy(&binary, text, 4);
        return binary > 0 ? binary : 0;
    }
    if (size <= 0)
        return 0;
    char* end = nullptr;
    long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 && pid <= INT_MAX ? pid_t(pid) : 0;
}

// Who holds an flock on the file open as `fd`, from /proc/locks; 0 when
// nobody is listed there.
pid_t flockHolder(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return 0;
    FILE* locks = std::fopen("/proc/locks", "re");
    if (!locks)
        return 0;
    pid_t holder = 0;
    char line[256];
    while (!holder && std::fgets(line, sizeof line, locks)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:18:5 0 EOF"; waiters carry "->".
        char kind[16], mode[16], access[16];
        int pid = 0;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::strstr(line, "->"))
            continue;
        if (std::sscanf(line, "%*d: %15s %15s %15s %d %x:%x:%lu", kind, mode, access, &pid, &major, &minor, &inode) ==
                7 &&
            std::strcmp(kind, "FLOCK") == 0 && major == ::major(info.st_dev) && minor == ::minor(info.st_dev) &&
            inode == info.st_ino)
            holder = pid;
    }
    std::fclose(locks);
    return holder;
}

} // namespace

std::string lockFileName(const std::string& devicePath)
{
    std::string name = devicePath;
    if (name.rfind("/dev/", 0) == 0)
        name.erase(0, 5);
    else if (auto slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    for (char& c : name) {
        if (c == '/')
            c = '_';
    }
    return "LCK.." + name;
}

PortLock::PortLock(std::string lockFolder) : m_folder(std::move(lockFolder)) {}

PortLock::~PortLock() { release(); }

int PortLock::takeFile(const std::string& device)
{
    release();
    m_holder = 0;
    m_fileNamesUs = false;
    char* real = ::realpath(device.c_str(), nullptr);
    m_path = m_folder + "/" + lockFileName(real ? real : device);
    std::free(real);

    char line[16];
    std::snprintf(line, sizeof line, "%10d\n", int(::getpid()));
    // A few rounds: a stale file we removed may be taken by another opener
    // before our link.
    for (int round = 0; round < 4; ++round) {
        // Written whole under a temporary name and linked into place, so a
        // reader never sees a lock without its PID.
        std::string temporary = m_folder + "/LTMP.razo.XXXXXX";
        int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return 0;       // no lock files here: the flock alone guards
        ::fchmod(fd, 0644); // others read the PID
        bool written = ::write(fd, line, 11) == 11;
        ::close(fd);
        int linked = written ? ::link(temporary.c_str(), m_path.c_str()) : -1;
        int linkError = errno;
        ::unlink(temporary.c_str());
        if (!written)
            return 0;
        if (linked == 0) {
            m_ownFile = true;
            return 0;
        }
        if (linkError != EEXIST)
            return 0;

        struct stat info {};
        pid_t pid = readLockPid(m_path, info);
        if (pid == -1 && errno == ENOENT)
            continue; // released meanwhile
        if (pid == ::getpid()) {
            // Another port object of this program, or a stale file of an
            // earlier process with our PID: the flock tells which.
            m_fileNamesUs = true;
            return 0;
        }
        if (pid > 0 && processAlive(pid)) {
            m_holder = pid;
            return EBUSY;
        }
        if (pid == 0 && std::time(nullptr) - info.st_mtime < kUnreadableGraceSeconds) {
            return EBUSY; // still being written by its owner
        }
        // The owner is gone (or the file is no lock at all): take it over.
        if (::unlink(m_path.c_str()) != 0 && errno != ENOENT)
            return 0; // not ours to remove (sticky folder): flock alone
    }
    return 0;
}

int PortLock::lockDevice(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return 0; // a device without flock support: the lock file alone guards
        m_holder = flockHolder(fd);
        if (!m_holder && !m_ownFile) {
            struct stat info {};
            pid_t pid = m_path.empty() ? 0 : readLockPid(m_path, info);
            m_holder = pid > 0 ? pid : 0;
        }
        return EBUSY;
    }
    if (m_fileNamesUs) {
        // The device is ours, so the file naming our PID is a leftover.
        m_ownFile = true;
        m_fileNamesUs = false;
    }
    return 0;
}

void PortLock::release()
{
    if (m_ownFile) {
        // Only while it still names us: never remove another program's lock.
        struct stat info {};
        if (readLockPid(m_path, info) == ::getpid())
            ::unlink(m_path.c_str());
    }
    m_ownFile = false;
    m_fileNamesUs = false;
}

} // namespace razo::comms
