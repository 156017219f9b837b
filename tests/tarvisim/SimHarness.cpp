/*
 * Test-side helpers for talking to the simulator over a pty and running programs. PtyClient opens
 * the device raw at a chosen rate; its deadline-bounded read is the base that readUntil (one byte
 * at a time) and readQuiet (4096-byte rounds until a round gets nothing) build on. A silent peer
 * makes reads return short rather than hang. runProgram merges a child's stdout and stderr into
 * one pipe and kills the child if it outlives its watchdog. The remaining helpers handle
 * whole-file input and output, seeded random bytes and a temp folder deleted by its destructor.
 */
#include "SimHarness.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Any rate other than the four listed, including 115200 and unsupported ones such as 28800, falls
// back to B115200.
speed_t speedConstant(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B115200;
    }
}

// Clamped at 0 because poll treats a negative timeout as infinite; a passed deadline must make
// poll return at once.
int msLeft(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::max<long long>(0, left.count()));
}

} // namespace

PtyClient::PtyClient(const std::string &device, int baud)
{
    // O_NONBLOCK makes read and write return EAGAIN instead of blocking, which the poll loops
    // below rely on; on failure m_fd stays negative, isOpen reports false and no line setup is
    // done.
    m_fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return;
    termios tio{};
    ::tcgetattr(m_fd, &tio);
    ::cfmakeraw(&tio);
    // cfmakeraw turns off echo, line editing and byte translation; CLOCAL ignores the modem lines
    // and CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&tio, speedConstant(baud));
    ::cfsetospeed(&tio, speedConstant(baud));
    ::tcsetattr(m_fd, TCSANOW, &tio);
}

PtyClient::~PtyClient() { close(); }

// Resetting to -1 keeps the destructor's call from closing a descriptor a second time after an
// explicit close.
void PtyClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Partial writes advance done; a failed or zero-length write waits up to 50 ms for room. After 5 s
// the rest is dropped without any error being reported.
void PtyClient::send(const std::vector<uint8_t> &bytes)
{
    std::size_t done = 0;
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (done < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += std::size_t(n);
        } else {
            pollfd fd{m_fd, POLLOUT, 0};
            ::poll(&fd, 1, 50);
        }
    }
}

void PtyClient::send(const std::string &text) { send(std::vector<uint8_t>(text.begin(), text.end())); }

// Each read asks for at most the bytes still missing, capped at 4096, so the result never exceeds
// count. EAGAIN loops back to poll, while EOF, other errors or the deadline end the call. Example:
// count 10, timeout 2000 ms, and 4 bytes then silence returns those 4 after about 2 s.
std::vector<uint8_t> PtyClient::read(std::size_t count, std::chrono::milliseconds timeout)
{
    std::vector<uint8_t> out;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < count) {
        pollfd fd{m_fd, POLLIN, 0};
        if (::poll(&fd, 1, msLeft(deadline)) <= 0)
            break;
        uint8_t buffer[4096];
        ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - out.size()));
        if (n > 0)
            out.insert(out.end(), buffer, buffer + n);
        else if (n == 0 || errno != EAGAIN)
            break;
    }
    return out;
}

// Reading one byte per call means nothing after the terminator is consumed. An empty terminator
// ends the loop before any read and returns an empty string.
std::string PtyClient::readUntil(const std::string &terminator, std::chrono::milliseconds timeout)
{
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (out.size() < terminator.size() ||
           out.compare(out.size() - terminator.size(), terminator.size(), terminator) != 0) {
        // Remaining time is recomputed every round so the whole call, not each byte, is bounded by
        // timeout.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms)
            break;
        auto byte = read(1, left);
        if (byte.empty())
            break;
        out += char(byte[0]);
    }
    return out;
}

// Each round waits up to quiet for more data. The total time is unbounded while data keeps coming,
// for example bursts every 100 ms with the default 150 ms.
std::vector<uint8_t> PtyClient::readQuiet(std::chrono::milliseconds quiet)
{
    std::vector<uint8_t> out;
    for (;;) {
        auto more = read(4096, quiet);
        if (more.empty())
            return out;
        out.insert(out.end(), more.begin(), more.end());
    }
}

// The child's stdout and stderr share out[1]. The parent closes its copy at once so that EOF
// arrives when the child side closes. If pipe2 fails, the function returns -1 without touching
// output.
int runProgram(const std::vector<std::string> &argv, std::string *output, std::chrono::seconds timeout)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return -1;
    pid_t pid = razo::test::spawnProgram(argv, out[1], out[1]);
    ::close(out[1]);
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fd{out[0], POLLIN, 0};
    // Ends at the deadline, on EOF or on a read error; a child still writing at the deadline gets
    // 1 s more in waitForExit.
    while (::poll(&fd, 1, msLeft(deadline)) > 0) {
        char buffer[4096];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    ::close(out[0]);
    int status = 0;
    // A child that has not exited is killed and reaped so no zombie is left, and its status is
    // replaced by -1.
    if (!razo::test::waitForExit(pid, status, 1000ms)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        text += "\n[killed by the test's watchdog]";
        status = -1;
    }
    if (output)
        *output = text;
    // The status >= 0 check keeps the -1 sentinel out of WIFEXITED. A child ended by a signal also
    // yields -1.
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A missing or unreadable file gives an empty vector.
std::vector<uint8_t> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// The same seed always yields the same bytes; each byte is the low 8 bits of one 32-bit draw.
std::vector<uint8_t> randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t &b : bytes)
        b = uint8_t(random());
    return bytes;
}

// mkdtemp fills in the XXXXXX in place. On failure m_path stays empty and the destructor removes
// nothing.
ScratchDir::ScratchDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvisim-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
ScratchDir::~ScratchDir()
{
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}
