#include "comms/CComms.h"

#include "BaudRate.h"
#include "Deadline.h"
#include "PortLock.h"
#include "PortNames.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

struct CComms::Impl {
    int fd = -1;
    int timeoutMs = 1000;
    int lastError = 0;
    comm_settings settings{};
    void* context = nullptr;
    std::string name;
    std::string openFailure;
    razo::comms::PortLock lock;

    int fail(int error)
    {
        lastError = error;
        return error;
    }
    // A failed open with a line that tells the user why.
    int refuse(int error, std::string why)
    {
        openFailure = std::move(why);
        lock.release();
        return fail(error);
    }
};

namespace {

int configureLine(int fd, const comm_settings& s)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return errno;
    cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | HUPCL;
    switch (s.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    // Parity and stop bits use the Windows DCB numbering the callers fill in.
    if (s.parity == 1)
        tio.c_cflag |= PARENB | PARODD;
    else if (s.parity == 2)
        tio.c_cflag |= PARENB;
    if (s.stopBits != 0)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN 1 a non-blocking read answers EAGAIN when nothing is there,
    // so a read of 0 bytes only ever means a hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        return errno;
    return razo::comms::setBaudRate(fd, s.baud);
}

// Wait for fd to become ready for events; 0 when ready, ETIMEDOUT or errno.
int waitFor(int fd, short events, const razo::comms::Deadline& deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        int r = poll(&p, 1, deadline.remainingMs());
        if (r > 0)
            return 0; // errors and hang-ups surface in the following read/write
        if (r == 0)
            return ETIMEDOUT;
        if (errno != EINTR)
            return errno;
    }
}

// Waits until the driver has put the queued output on the wire, so that the
// pauses the board protocols prescribe after a write are real gaps on the
// line. Bounded by the deadline; a
// driver that cannot tell its queue length (a pty says 0) ends it at once.
void waitUntilSent(int fd, int baud, const razo::comms::Deadline& deadline)
{
    for (;;) {
        int queued = 0;
        if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0 || deadline.expired())
            return;
        // The time the queued bytes take at 10 bits each, at least 1 ms.
        long us = 10000000L * queued / baud;
        timespec pause{0, std::max(1000L, std::min(us, 50000L)) * 1000L};
        nanosleep(&pause, nullptr);
    }
}

std::string inUseText(const std::string& portName, pid_t holder)
{
    std::string text = portName + " is in use by another program";
    if (holder > 0)
        text += " (PID " + std::to_string(holder) + ")";
    return text;
}

// Access to a serial device comes with the group that owns it ("dialout"
// on Debian), so the fix is named with the real group and user.
std::string permissionText(const std::string& portName, const std::string& device)
{
    std::string text = portName + ": permission denied.";
    struct stat info {};
    char buffer[4096];
    group owner{};
    group* found = nullptr;
    if (::stat(device.c_str(), &info) != 0 || info.st_gid == 0 ||
        ::getgrgid_r(info.st_gid, &owner, buffer, sizeof buffer, &found) != 0 || !found)
        return text + " Your user needs read and write access to " + device + ".";
    const std::string groupName = owner.gr_name;
    passwd user{};
    passwd* me = nullptr;
    std::string userName = "$USER";
    if (::getpwuid_r(::geteuid(), &user, buffer, sizeof buffer, &me) == 0 && me)
        userName = user.pw_name;
    return text + " The port belongs to the group \"" + groupName + "\": add your user to it with \"sudo usermod -aG " +
           groupName + " " + userName + "\", then log out and in again.";
}

int modemLines(int fd, int request, int bits)
{
    if (fd < 0)
        return EBADF;
    while (ioctl(fd, request, &bits) != 0) {
        if (errno == EINTR)
            continue;
        // A pseudo-terminal has no modem lines: nothing to switch.
        return errno == ENOTTY ? 0 : errno;
    }
    return 0;
}

} // namespace

CComms::CComms() : m_impl(new Impl) {}

CComms::CComms(void* context, comm_settings* settings) : m_impl(new Impl)
{
    m_impl->context = context;
    SetCommPort(settings);
}

CComms::~CComms()
{
    Deinstall();
    delete m_impl;
}

int CComms::SetCommPort(comm_settings* settings)
{
    Deinstall();
    m_impl->openFailure.clear();
    if (!settings)
        return m_impl->fail(EINVAL);
    m_impl->settings = *settings;
    // Wider than the index: a stray index must not overflow into another port.
    long long com = static_cast<long long>(settings->port) + 1;
    std::string device = com >= 1 && com <= razo::comms::kMaxComNumber ? DeviceForPort(static_cast<int>(com))
                                                                       : std::string();
    m_impl->name = "COM" + std::to_string(com);
    if (device.empty())
        return m_impl->fail(ENODEV);
    m_impl->name += " (" + device + ")";
    // The lock file first: opening a serial port already raises its modem
    // lines, which another program's board would notice.
    razo::comms::PortLock& lock = m_impl->lock;
    if (lock.takeFile(device) == EBUSY)
        return m_impl->refuse(EBUSY, inUseText(m_impl->name, lock.holder()));
    int fd;
    do
        fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int error = errno;
        return m_impl->refuse(error, error == EACCES ? permissionText(m_impl->name, device) : std::string());
    }
    if (!isatty(fd)) {
        close(fd);
        return m_impl->refuse(ENOTTY, {});
    }
    if (lock.lockDevice(fd) == EBUSY) {
        close(fd);
        return m_impl->refuse(EBUSY, inUseText(m_impl->name, lock.holder()));
    }
    if (int rc = configureLine(fd, *settings)) {
        close(fd);
        return m_impl->refuse(rc, {});
    }
    tcflush(fd, TCIOFLUSH);
    m_impl->fd = fd;
    m_impl->lastError = 0;
    return 0;
}

int CComms::IsInitialized() const { return m_impl->fd >= 0 ? 1 : 0; }

const char* CComms::CurrPortName() const { return m_impl->name.c_str(); }

const char* CComms::OpenFailure() const { return m_impl->openFailure.c_str(); }

int CComms::SetTimeOut(int milliseconds)
{
    if (milliseconds < 0)
        return m_impl->fail(EINVAL);
    m_impl->timeoutMs = milliseconds;
    return 0;
}

int CComms::Read(unsigned char* byte) { return Read(byte, 1); }

int CComms::Read(unsigned char* buffer, int count)
{
    if (m_impl->fd < 0)
        return m_impl->fail(EBADF);
    if (!buffer || count < 0)
        return m_impl->fail(EINVAL);
    razo::comms::Deadline deadline(m_impl->timeoutMs);
    int got = 0;
    while (got < count) {
        ssize_t n = read(m_impl->fd, buffer + got, static_cast<size_t>(count - got));
        if (n > 0) {
            got += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A non-blocking tty read of 0 bytes means the line hung up.
        if (n == 0)
            return m_impl->fail(EIO);
        if (errno != EAGAIN)
            return m_impl->fail(errno);
        int rc = waitFor(m_impl->fd, POLLIN, deadline);
        if (rc == ETIMEDOUT)
            return m_impl->fail(got > 0 ? COMMS_READ_PARTIAL : COMMS_READ_NONE);
        if (rc)
            return m_impl->fail(rc);
    }
    return 0;
}

int CComms::Write(const unsigned char* buffer, int count)
{
    if (m_impl->fd < 0)
        return m_impl->fail(EBADF);
    if (!buffer || count < 0)
        return m_impl->fail(EINVAL);
    // Allow twice the wire time for the whole buffer plus a margin, so a
    // stuck line (flow control, a peer that does not read) ends in ETIMEDOUT.
    int baud = m_impl->settings.baud > 0 ? m_impl->settings.baud : 9600;
    razo::comms::Deadline deadline(2000 + static_cast<int>(20000LL * count / baud));
    int sent = 0;
    while (sent < count) {
        ssize_t n = write(m_impl->fd, buffer + sent, static_cast<size_t>(count - sent));
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return m_impl->fail(errno);
        if (int rc = waitFor(m_impl->fd, POLLOUT, deadline))
            return m_impl->fail(rc);
    }
    waitUntilSent(m_impl->fd, baud, deadline);
    return 0;
}

int CComms::WritePaced(unsigned char byte)
{
    if (int rc = Write(&byte, 1))
        return rc;
    // Let the byte leave the wire before the caller goes on: one character
    // time (start, 8 data, stop) at the current rate, rounded up.
    int baud = m_impl->settings.baud > 0 ? m_impl->settings.baud : 9600;
    SleepMsec((10000 + baud - 1) / baud);
    return 0;
}

int CComms::Write(unsigned char byte) { return Write(&byte, 1); }

unsigned char CComms::Bcc(const unsigned char* buffer, int count)
{
    unsigned char sum = 0;
    for (int i = 0; buffer && i < count; ++i)
        sum = static_cast<unsigned char>(sum + buffer[i]);
    return sum;
}

int CComms::SetDTR()
{
    return m_impl->fd < 0 ? m_impl->fail(EBADF) : m_impl->fail(modemLines(m_impl->fd, TIOCMBIS, TIOCM_DTR));
}
int CComms::ResetDTR()
{
    return m_impl->fd < 0 ? m_impl->fail(EBADF) : m_impl->fail(modemLines(m_impl->fd, TIOCMBIC, TIOCM_DTR));
}
int CComms::SetRTS()
{
    return m_impl->fd < 0 ? m_impl->fail(EBADF) : m_impl->fail(modemLines(m_impl->fd, TIOCMBIS, TIOCM_RTS));
}
int CComms::ResetRTS()
{
    return m_impl->fd < 0 ? m_impl->fail(EBADF) : m_impl->fail(modemLines(m_impl->fd, TIOCMBIC, TIOCM_RTS));
}

int CComms::PurgeRcvBuffer()
{
    if (m_impl->fd < 0)
        return m_impl->fail(EBADF);
    return tcflush(m_impl->fd, TCIFLUSH) == 0 ? 0 : m_impl->fail(errno);
}

int CComms::GetCommPort(comm_settings* settings) const
{
    if (!settings)
        return EINVAL;
    *settings = m_impl->settings;
    return 0;
}

void CComms::Pause(int milliseconds) { SleepMsec(milliseconds); }

int CComms::LastError() const { return m_impl->lastError; }

int CComms::Deinstall()
{
    if (m_impl->fd < 0)
        return 0;
    // Drop both lines as a UART does on close; the boards read DTR as
    // "program mode" and the 8051 board restarts on RTS.
    modemLines(m_impl->fd, TIOCMBIC, TIOCM_DTR | TIOCM_RTS);
    int rc = close(m_impl->fd) == 0 ? 0 : errno;
    m_impl->fd = -1;
    m_impl->lock.release();
    return rc;
}

int CComms::ListCommPorts(int* numbers, int size)
{
    int count = 0;
    for (const auto& [com, device] : razo::comms::comPorts()) {
        if (numbers && count < size)
            numbers[count] = com;
        ++count;
    }
    return numbers ? std::min(count, size) : count;
}

std::string CComms::DeviceForPort(int comNumber)
{
    if (comNumber < 1 || comNumber > razo::comms::kMaxComNumber)
        return {};
    auto ports = razo::comms::comPorts();
    auto it = ports.find(comNumber);
    return it == ports.end() ? std::string() : it->second;
}
