/*
 * Wraps the master side of a Linux pseudo-terminal. open creates it non-blocking, records the
 * slave device path and starts the line raw at 115200. read and write retry on EINTR and hand
 * every other result to the caller.
 */
#include "PtyPort.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

PtyPort::~PtyPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PtyPort::open(std::string &error)
{
    // O_NOCTTY keeps the pty from becoming the simulator's controlling terminal, and O_NONBLOCK
    // gives the EAGAIN reads the header describes.
    m_fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0 || ::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    char name[128];
    if (::ptsname_r(m_fd, name, sizeof name) != 0) {
        error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    m_slavePath = name;
    // Raw 8N1 from the start, so that nothing is echoed or translated before
    // the PC side configures its end.
    struct termios tio {};
    // If the attributes cannot be read, the line keeps its defaults and open still succeeds.
    if (::tcgetattr(m_fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    return true;
}

ssize_t PtyPort::read(uint8_t *buffer, std::size_t size)
{
    ssize_t n;
    // Only EINTR is retried; EAGAIN and EIO reach the caller, which uses them as "nothing yet" and
    // "slave closed".
    do {
        n = ::read(m_fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

ssize_t PtyPort::write(const uint8_t *buffer, std::size_t size)
{
    ssize_t n;
    do {
        n = ::write(m_fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

void PtyPort::discardOutput() { ::tcflush(m_fd, TCOFLUSH); }

// The rate comes from termios2, because plain termios reports only the B-constants.
int PtyPort::lineRate() const { return readLineRate(m_fd); }
