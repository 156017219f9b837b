/*
 * Starts the simulator, or another program, as a child whose standard output is a pipe, takes the
 * first line it prints as the device name, and ends the child on stop or destruction. spawnProgram
 * forks and execs with the pipe's write end as stdout. The constructor keeps the read end, and
 * readLine takes lines from it under a deadline. stop tries SIGTERM, then SIGKILL, reaps the child
 * and resets the fields, so a later stop returns -1.
 */
#include "SimProcess.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace razo::test {
namespace {

// Clamped at 0 so that a passed deadline makes poll return at once rather than get a negative,
// endless, timeout.
int msLeft(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

} // namespace

std::string tarvisimPath() { return std::string(RAZO_BIN_DIR) + "/tarvisim"; }

pid_t spawnProgram(const std::vector<std::string>& argv, int outFd, int errFd)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // A test that dies without its destructors (a sanitizer halting it, a
    // crash) takes its simulator with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl ran, the death signal never comes, so the child ends at once
    // with 127.
    if (::getppid() != parent)
        ::_exit(127);
    ::dup2(outFd, STDOUT_FILENO);
    if (errFd >= 0)
        ::dup2(errFd, STDERR_FILENO);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

bool waitForExit(pid_t pid, int& status, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        // Checks every 10 ms without blocking; the do loop checks once even for a zero timeout.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return true;
        ::usleep(10000);
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

SimProcess::SimProcess(const std::vector<std::string>& args, const std::string& stderrPath, const std::string& program)
{
    int out[2];
    // On failure m_pid stays -1 and m_device empty, so started() is false and stop() does nothing.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return;
    int err = stderrPath.empty() ? -1 : ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<std::string> argv{program.empty() ? tarvisimPath() : program};
    argv.insert(argv.end(), args.begin(), args.end());
    // The parent then closes its write end, so once the child exits read sees end of file and
    // readLine stops early.
    m_pid = spawnProgram(argv, out[1], err);
    ::close(out[1]);
    if (err >= 0)
        ::close(err);
    m_out = out[0];
    // A loaded machine may take a while to start it.
    m_device = readLine(std::chrono::milliseconds(10000));
}

SimProcess::~SimProcess() { stop(); }

std::string SimProcess::readLine(std::chrono::milliseconds timeout)
{
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fd{m_out, POLLIN, 0};
    char c = 0;
    // One byte per read, so nothing past the newline leaves the pipe for a later call.
    while (::poll(&fd, 1, msLeft(deadline)) > 0 && ::read(m_out, &c, 1) == 1 && c != '\n')
        line += c;
    return c == '\n' ? line : std::string();
}

int SimProcess::stop()
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    ::kill(m_pid, SIGTERM);
    bool exited = waitForExit(m_pid, status, std::chrono::milliseconds(3000));
    if (!exited) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    ::close(m_out);
    m_out = -1;
    // Death by a signal, or needing SIGKILL, gives -1.
    return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace razo::test
