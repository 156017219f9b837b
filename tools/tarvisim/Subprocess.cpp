/*
 * Runs a program to completion with a time limit. The child's stdout and stderr go into one pipe,
 * which the parent reads until end of file or until the deadline. The child is then reaped, and
 * its exit code is reported only for a normal exit.
 */
#include "Subprocess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs in the forked child, and either turns into the program or exits with 127.
[[noreturn]] void execChild(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv, int outFd)
{
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(outFd, STDERR_FILENO);
    // Gives stdin /dev/null, so the child never reads the simulator's input.
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull >= 0)
        ::dup2(devNull, STDIN_FILENO);
    // The simulator blocks its stop signals; the child must not inherit that.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // putenv keeps the pointer itself, and the strings stay alive in the child's copy of the
    // caller's vector until exec.
    for (const std::string &entry : extraEnv)
        ::putenv(const_cast<char *>(entry.c_str()));
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

} // namespace

SubprocessResult runSubprocess(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnv,
                               std::chrono::milliseconds timeout)
{
    SubprocessResult result;
    int pipeFds[2];
    // O_CLOEXEC keeps the read end out of the exec'd program; dup2 gives fds 1 and 2 copies
    // without that flag.
    if (argv.empty() || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    pid_t pid = ::fork();
    if (pid == 0)
        execChild(argv, extraEnv, pipeFds[1]);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return result;
    }
    result.started = true;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[1024];
    for (;;) {
        // The time left is recomputed on each pass; once past the deadline it is clamped to 0, so
        // poll returns at once.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd fd{pipeFds[0], POLLIN, 0};
        int n = ::poll(&fd, 1, int(std::max<long long>(0, left.count())));
        // On timeout the child is killed and whatever output came so far is kept.
        if (n == 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.output.append(buffer, std::size_t(got));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, as after a timeout, leaves exitCode at -1.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}
