/*
 * Starts a child program with posix_spawn and follows it through its descriptors: optional pipes
 * for standard input, output and error, plus a pidfd when the kernel gives one. start wires the
 * streams and records the pid. write and closeInput feed the child. pollOnce is the single waiting
 * step: it drains both output pipes into buffers and reaps the child, and waitForOutput and
 * waitForExit loop over it under one Deadline. Exit state is set only by reap, and the destructor
 * kills, reaps and closes what is still open.
 */
#include "platform/ChildProcess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's own environment, which childEnvironment copies into the child's.
extern char** environ;

namespace razo {

namespace {

// Without a pidfd (kernels before 5.3) the child's end is noticed by looking
// this often.
constexpr int kExitPollMs = 10;

using Clock = std::chrono::steady_clock;

// Turns a wait budget into poll() timeouts. The end is fixed at construction, so repeated polls in
// one wait loop share one budget instead of each starting it again; a negative waitMs means no
// limit.
class Deadline {
public:
    explicit Deadline(int waitMs)
        : m_forever(waitMs < 0), m_end(Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0)))
    {
    }
    // Milliseconds left for poll(): -1 without a limit.
    int remaining() const
    {
        if (m_forever)
            return -1;
        // Rounded up, so 0.3 ms left still polls for 1 ms instead of reporting expiry early; once
        // past the end the value is negative and is clamped to 0.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return int(std::max<long long>(left, 0));
    }
    // With waitMs 0 this is true at once, so a zero wait does only non-blocking checks.
    bool expired() const { return remaining() == 0; }

private:
    bool m_forever;
    Clock::time_point m_end;
};

// Marks the variable -1 after closing, so a second call on the same variable does nothing.
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A pidfd turns readable when the child ends, so poll() can watch the child's exit together with
// its pipes. It returns -1 when the syscall is absent or fails, and pollOnce then falls back to
// short timed polls. FD_CLOEXEC keeps it out of later children.
int openPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        ::fcntl(int(fd), F_SETFD, FD_CLOEXEC);
        return int(fd);
    }
#endif
    return -1;
}

// The child's environment: ours with the given variables set.
std::vector<QByteArray> childEnvironment(const std::vector<std::pair<QByteArray, QByteArray>>& overrides)
{
    std::vector<QByteArray> result;
    // Keeps each inherited variable unless an override has the same name (the text before '='),
    // then appends the overrides; PATH=/bin with override LANG=C gives PATH=/bin and LANG=C.
    for (char** entry = environ; entry && *entry; ++entry) {
        const QByteArray variable(*entry);
        const QByteArray name = variable.left(variable.indexOf('='));
        const bool replaced = std::any_of(overrides.begin(), overrides.end(),
                                          [&](const auto& item) { return item.first == name; });
        if (!replaced)
            result.push_back(variable);
    }
    for (const auto& [name, value] : overrides)
        result.push_back(name + '=' + value);
    return result;
}

// Builds the null-terminated array that argv and envp need, pointing into the strings' own
// buffers, so strings must stay alive and unchanged until the spawn call returns.
std::vector<char*> pointers(std::vector<QByteArray>& strings)
{
    std::vector<char*> result;
    for (QByteArray& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Owns the spawn file actions and attributes so they are destroyed on every return path of start;
// copying is deleted because the destructor frees both.
class SpawnSetup {
public:
    SpawnSetup()
    {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
        // The child starts with no blocked signals and SIGPIPE at its
        // default, whatever this thread or the program changed.
        sigset_t none;
        sigemptyset(&none);
        ::posix_spawnattr_setsigmask(&attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        ::posix_spawnattr_setsigdefault(&attributes, &defaults);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

} // namespace

// kill reaps a running child before closeAll closes the pipes and the pidfd.
ChildProcess::~ChildProcess()
{
    kill();
    closeAll();
}

int ChildProcess::start(const QString& program, const QStringList& arguments, const Options& options)
{
    // m_pid is never reset after a successful start, so one object runs at most one child: later
    // calls return EBUSY even after it has ended.
    if (m_pid > 0)
        return EBUSY;
    m_pipesFailed = false;
    int inputPipe[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    auto closePipes = [&] {
        for (int* pipe : {inputPipe, outputPipe, errorPipe}) {
            closeFd(pipe[0]);
            closeFd(pipe[1]);
        }
    };
    // Only the requested pipes are made, all close-on-exec so only the dup2'd copies reach the
    // child. Our reading ends are non-blocking so drain can empty them without hanging.
    if ((options.input == Stream::Pipe && ::pipe2(inputPipe, O_CLOEXEC) != 0) ||
        (options.output == Stream::Pipe && ::pipe2(outputPipe, O_CLOEXEC | O_NONBLOCK) != 0) ||
        (options.error == Stream::Pipe && ::pipe2(errorPipe, O_CLOEXEC | O_NONBLOCK) != 0)) {
        // Saved before closePipes, whose close calls may change errno.
        const int error = errno;
        closePipes();
        m_pipesFailed = true;
        return error;
    }
    // The child's ends block as usual; only our reading ends do not.
    for (int fd : {outputPipe[1], errorPipe[1]}) {
        if (fd >= 0)
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }

    SpawnSetup setup;
    // The actions run in order and stderr is connected last, so Merged duplicates whatever
    // standard output has already become (the pipe, /dev/null or ours).
    auto connect = [&](Stream stream, int target, int pipeEnd, int nullFlags) {
        switch (stream) {
        case Stream::Null: ::posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", nullFlags, 0); break;
        case Stream::Pipe: ::posix_spawn_file_actions_adddup2(&setup.actions, pipeEnd, target); break;
        case Stream::Merged: ::posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, target); break;
        case Stream::Inherit: break;
        }
    };
    connect(options.input, STDIN_FILENO, inputPipe[0], O_RDONLY);
    connect(options.output, STDOUT_FILENO, outputPipe[1], O_WRONLY);
    connect(options.error, STDERR_FILENO, errorPipe[1], O_WRONLY);
    // Nothing else of ours (sockets, serial ports, other children's pipes)
    // reaches the tool.
    ::posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);

    // The program goes first as argv[0] and is also the path given to the spawn call; encodeName
    // turns each string into file-name bytes.
    std::vector<QByteArray> argumentBytes{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        argumentBytes.push_back(QFile::encodeName(argument));
    std::vector<QByteArray> environmentBytes = childEnvironment(options.environment);
    std::vector<char*> argv = pointers(argumentBytes);
    std::vector<char*> envp = pointers(environmentBytes);

    pid_t pid = -1;
    // posix_spawnp searches PATH only for a bare name; a name with a slash such as "./tool" is
    // used as a path from the current directory.
    const int error = program.contains(u'/')
                          ? ::posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data())
                          : ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data());
    // The child's ends are closed here whether or not the spawn worked; our copy of an output
    // write end would otherwise keep the pipe open, and drain would never see end of file.
    closeFd(inputPipe[0]);
    closeFd(outputPipe[1]);
    closeFd(errorPipe[1]);
    // m_pid stays -1 on failure, so start can be called again.
    if (error != 0) {
        closePipes();
        return error;
    }
    m_pid = pid;
    m_pidFd = openPidFd(pid);
    m_input = inputPipe[1];
    m_output = outputPipe[0];
    m_error = errorPipe[0];
    m_exited = false;
    m_normalExit = false;
    m_exitCode = -1;
    return 0;
}

bool ChildProcess::write(const QByteArray& data)
{
    if (m_input < 0)
        return false;
    // A child that has gone away would raise SIGPIPE in the whole program:
    // hold it back for this thread and take it if it came.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    qsizetype written = 0;
    bool ok = true;
    // Loops because a pipe write may take only part of the data. EINTR retries; a zero result or
    // any other error stops with false.
    while (written < data.size()) {
        const ssize_t n = ::write(m_input, data.constData() + written, size_t(data.size() - written));
        if (n > 0) {
            written += n;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ok = false;
            break;
        }
    }
    // A write to a pipe the child has closed leaves SIGPIPE pending on this thread; sigtimedwait
    // with a zero timeout takes it, so restoring the mask does not deliver it.
    if (!ok && errno == EPIPE) {
        const timespec noWait{0, 0};
        ::sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

// Closing our end gives the child end of file on standard input.
void ChildProcess::closeInput() { closeFd(m_input); }

// Reads until the non-blocking pipe reports EAGAIN, or until end of file or an error, which close
// fd and set it to -1, also ending the loop. Returns whether any bytes arrived; false at once when
// fd is already -1.
bool ChildProcess::drain(int& fd, QByteArray& into)
{
    bool got = false;
    char buffer[4096];
    while (fd >= 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, n);
            got = true;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            break;
        } else {
            closeFd(fd); // end of output, or an error that ends it
        }
    }
    return got;
}

// Returns whether the child has ended; with WNOHANG a result of 0 means still running. Any other
// result, an error included, counts as ended, but the exit code is kept only when waitpid reported
// this pid with WIFEXITED, so a death by signal leaves exitedNormally false and the code -1.
bool ChildProcess::reap(bool block)
{
    if (m_pid <= 0 || m_exited)
        return m_exited;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    m_exited = true;
    if (result == m_pid && WIFEXITED(status)) {
        m_normalExit = true;
        m_exitCode = WEXITSTATUS(status);
    }
    // Once reaped there is nothing left for the pidfd to report.
    closeFd(m_pidFd);
    return true;
}

bool ChildProcess::pollOnce(int waitMs, bool wantOutput)
{
    // At most three entries: the two pipes and the pidfd.
    pollfd fds[3];
    nfds_t count = 0;
    for (int fd : {m_output, m_error}) {
        if (fd >= 0)
            fds[count++] = {fd, POLLIN, 0};
    }
    const bool watchChild = running();
    if (watchChild && m_pidFd >= 0)
        fds[count++] = {m_pidFd, POLLIN, 0};
    // With no open pipe and no running child there is nothing to wait on, so it returns without
    // calling poll.
    if (count == 0 && !watchChild)
        return false;
    // Without a pidfd the child's end is no poll event, so the wait is capped and reap below looks
    // for it: 500 becomes 10, and -1 also becomes 10.
    if (watchChild && m_pidFd < 0)
        waitMs = waitMs < 0 ? kExitPollMs : std::min(waitMs, kExitPollMs);
    const int ready = ::poll(fds, count, waitMs);
    // EINTR counts like a timeout, so the drains and the reap still run.
    if (ready < 0 && errno != EINTR)
        return false;
    // Both pipes are drained on every pass, even when only output is wanted, so a child filling
    // its error pipe cannot stall.
    const bool gotOutput = drain(m_output, m_outputData);
    const bool gotError = drain(m_error, m_errorData);
    const bool ended = watchChild && reap(false);
    // With wantOutput only new standard-output bytes count as progress.
    return wantOutput ? gotOutput : (gotOutput || gotError || ended);
}

// Returns true at once while earlier output is still untaken, and false once the output pipe is
// closed and the buffer is empty.
bool ChildProcess::waitForOutput(int waitMs)
{
    const Deadline deadline(waitMs);
    while (m_outputData.isEmpty()) {
        if (m_output < 0)
            return false;
        // For waitMs 0 this drain is the only read: one non-blocking check.
        if (deadline.expired())
            return !m_outputData.isEmpty() || drain(m_output, m_outputData);
        pollOnce(deadline.remaining(), true);
    }
    return true;
}

QByteArray ChildProcess::takeOutput() { return std::exchange(m_outputData, {}); }

QByteArray ChildProcess::takeError() { return std::exchange(m_errorData, {}); }

// Returns false for a child never started. At expiry one non-blocking reap decides the result.
bool ChildProcess::waitForExit(int waitMs)
{
    if (m_pid <= 0)
        return false;
    const Deadline deadline(waitMs);
    while (!m_exited) {
        if (deadline.expired())
            return reap(false);
        pollOnce(deadline.remaining(), false);
    }
    // What it wrote before it ended; a grandchild keeping the pipe open is
    // not waited for.
    drain(m_output, m_outputData);
    drain(m_error, m_errorData);
    return true;
}

// Only sends the signal; m_exited stays false until some later reap sees the end.
void ChildProcess::terminate()
{
    if (running())
        ::kill(m_pid, SIGTERM);
}

// SIGKILL cannot be caught, so the blocking waitpid in reap returns once the kernel has ended the
// child.
void ChildProcess::kill()
{
    if (!running())
        return;
    ::kill(m_pid, SIGKILL);
    reap(true);
}

// m_pid and the exit state stay as they are; only descriptors are released.
void ChildProcess::closeAll()
{
    closeFd(m_input);
    closeFd(m_output);
    closeFd(m_error);
    closeFd(m_pidFd);
}

} // namespace razo
