#pragma once
// Ctrl+C and SIGTERM for the command-line tool, seen at once whether or not
// an event loop runs: the signal handler only writes a byte into a pipe,
// and a thread of ours reads it. The first request sets stopRequested(),
// which the running operation reads as STOP (also one that has not started
// yet: it then never starts). The second ends the process at once with 130
// after removing the files the run listed for that (ExitCleanup); the
// kernel closes the serial port with the process.
//
// One watch at a time per process. Once it is destroyed a request ends the
// process at once with 130: the run it watched is over.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace razo {

namespace cli {

// Exit code of a run ended by Ctrl+C or SIGTERM.
inline constexpr int kExitInterrupted = 130;

class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // Set from the watching thread; read it from any thread.
    const std::atomic<bool>& stopRequested() const { return m_stop; }
    bool requested() const { return m_stop.load(); }

    // Called on the watching thread at the first request, or at once when
    // it has come already; empty: none. Once this returns, a handler it
    // replaced is no longer called.
    void setStopHandler(std::function<void()> handler);

private:
    void watch(int readEnd);

    std::atomic<bool> m_stop{false};
    std::mutex m_handlerMutex;
    std::function<void()> m_onStop;
    int m_pipe[2] = {-1, -1};
    std::thread m_thread;
};

} // namespace cli

} // namespace razo
