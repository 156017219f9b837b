#include "cli/InterruptWatch.h"

#include "cli/CliOutput.h"
#include "platform/ExitCleanup.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace razo {

namespace cli {

namespace {

// The pipe's write end for the handler; -1 while no watch exists.
std::atomic<int> g_writeEnd{-1};

// Asks the watching thread to end (no signal has the number 0).
constexpr unsigned char kQuit = 0;

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // A full pipe already holds more requests than we need.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

// After the watch: the run is over and its files are settled, so a request
// ends the process at once, as a second one during the run would.
extern "C" void onLateSignal(int) { ::_exit(kExitInterrupted); }

void writeText(const char* text)
{
    // write(2), not stdio: the main thread may hold the stream's lock.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

void setHandler(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Other threads' blocking calls go on; the watching thread sees the byte.
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

} // namespace

InterruptWatch::InterruptWatch()
{
    if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
        printError(QStringLiteral("cannot watch for Ctrl+C: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    ::fcntl(m_pipe[1], F_SETFL, O_NONBLOCK);
    m_thread = std::thread([this, readEnd = m_pipe[0]] { watch(readEnd); });
    g_writeEnd = m_pipe[1];
    setHandler(SIGINT, onSignal);
    setHandler(SIGTERM, onSignal);
}

InterruptWatch::~InterruptWatch()
{
    setHandler(SIGINT, onLateSignal);
    setHandler(SIGTERM, onLateSignal);
    g_writeEnd = -1;
    if (m_thread.joinable()) {
        // Blocking, unlike the handler's writes: the quit byte must arrive.
        const int flags = ::fcntl(m_pipe[1], F_GETFL);
        ::fcntl(m_pipe[1], F_SETFL, flags & ~O_NONBLOCK);
        const unsigned char quit = kQuit;
        while (::write(m_pipe[1], &quit, 1) < 0 && errno == EINTR) {
        }
        m_thread.join();
    }
    for (int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void InterruptWatch::setStopHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_onStop = std::move(handler);
    if (m_onStop && m_stop)
        m_onStop();
}

void InterruptWatch::watch(int readEnd)
{
    int requests = 0;
    for (;;) {
        unsigned char byte = 0;
        const ssize_t got = ::read(readEnd, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == kQuit)
            return;
        if (++requests == 1) {
            {
                std::lock_guard lock(m_handlerMutex);
                m_stop = true;
                if (m_onStop)
                    m_onStop();
            }
            writeText("razoziraz-cli: stopping; interrupt again to end at once\n");
            continue;
        }
        removeListedFiles();
        writeText("razoziraz-cli: interrupted again; ended at once\n");
        ::_exit(kExitInterrupted);
    }
}

} // namespace cli

} // namespace razo
