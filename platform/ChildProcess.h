#pragma once
// A program started with posix_spawn, for the short-lived tools the program
// drives (filedisk, the formatter, mtools) from worker threads. Unlike
// QProcess it needs no event loop or thread affinity, and it starts the
// child the way the C library and its sanitizers know (vfork and exec), which
// also keeps the start cheap in a large process.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <utility>
#include <vector>

namespace razo {

class ChildProcess {
public:
    enum class Stream {
        Null,    // /dev/null
        Pipe,    // a pipe to or from us
        Inherit, // ours
        Merged,  // standard error only: into standard output's pipe
    };

    struct Options {
        Stream input = Stream::Null;
        Stream output = Stream::Null;
        Stream error = Stream::Inherit;
        // Variables set (or replaced) in the child's environment.
        std::vector<std::pair<QByteArray, QByteArray>> environment;
    };

    ChildProcess() = default;
    // A child still running is killed and reaped: nothing outlives its owner.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program (searched in PATH when it has no slash). 0, or the
    // errno value that says why it could not be started (ENOENT, EACCES, …).
    int start(const QString& program, const QStringList& arguments, const Options& options);
    // Whether the last start failed before the program, making its pipes
    // (too many open files).
    bool failedMakingPipes() const { return m_pipesFailed; }

    bool running() const { return m_pid > 0 && !m_exited; }

    // Writes all of data to the child's input pipe; false when the child
    // has closed it (or never had one).
    bool write(const QByteArray& data);
    void closeInput();

    // Waits up to waitMs (-1: no limit) for more output on the output pipe;
    // true when some arrived. False at its end, on timeout or when the
    // child has ended and all it wrote has been read.
    bool waitForOutput(int waitMs);
    // What the output / error pipes have delivered so far, taken out.
    QByteArray takeOutput();
    QByteArray takeError();

    // Waits up to waitMs (-1: no limit) for the child to end, collecting its
    // output meanwhile so a chatty child cannot block on a full pipe.
    bool waitForExit(int waitMs);
    // Asks it to end (SIGTERM); waitForExit tells when it has.
    void terminate();
    // SIGKILL and reap.
    void kill();

    // After the child has ended: whether it returned from main (or called
    // exit) rather than being killed by a signal, and its exit code.
    bool exitedNormally() const { return m_exited && m_normalExit; }
    int exitCode() const { return m_exitCode; }

private:
    bool reap(bool block);
    // One poll over the open pipes and the child; false when nothing is left
    // to wait for or waitMs passed without anything happening.
    bool pollOnce(int waitMs, bool wantOutput);
    bool drain(int& fd, QByteArray& into);
    void closeAll();

    pid_t m_pid = -1;
    int m_pidFd = -1;
    int m_input = -1;
    int m_output = -1;
    int m_error = -1;
    bool m_pipesFailed = false;
    bool m_exited = false;
    bool m_normalExit = false;
    int m_exitCode = -1;
    QByteArray m_outputData;
    QByteArray m_errorData;
};

} // namespace razo
