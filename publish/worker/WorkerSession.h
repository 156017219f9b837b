#pragma once
// One worker thread at a time and what its run needs on this side: the
// report channel it sends through, whether a worker runs, the stop flag and
// how the thread is started. The serial commands and the FTP publisher run
// their workers here. STOP reaches every worker through the stop flag: the
// loaders' cancel question is answered from it and the FTP transfer reads
// it. Lives on the thread that serves the reports (the user-interface
// thread, or the command-line tool's main thread). Nothing in it is shared
// with another session, so several run at once in one process.
//
// A worker's end report is the last thing it sends: once it has been
// handled the worker counts as ended and its thread only returns.
#include "publish/worker/ThreadMessage.h"
#include "publish/worker/ThreadMessageChannel.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace razo {

class WorkerSession : public QObject, private ThreadMessageReceiver {
    Q_OBJECT
public:
    // Runs a worker body on a new thread (tests make it fail).
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;

    // `receiver` handles the workers' reports on this thread; it outlives the session.
    explicit WorkerSession(ThreadMessageReceiver& receiver, QObject* parent = nullptr);
    // Closes the session.
    ~WorkerSession() override;
    WorkerSession(const WorkerSession&) = delete;
    WorkerSession& operator=(const WorkerSession&) = delete;

    void setThreadStarter(ThreadStarter starter) { m_startThread = std::move(starter); }

    // What a worker reports through.
    ThreadMessageSender& sender() { return m_channel; }

    // Starts `body` on a new thread and returns: the worker counts as
    // running from before its thread exists until its end report has been
    // handled, so whoever asks meanwhile (a second command, waitForIdle)
    // never takes it for ended. False, with nothing started, while a worker
    // runs, once the session is closed, or when no thread could be started.
    // A stop asked for this session's last run is forgotten; a held one is not.
    bool start(std::function<void()> body);
    bool isRunning() const { return m_running; }

    // Asks the running worker to stop (from any thread).
    void requestStop();
    // Asks this run and every later one to stop (from any thread): the
    // command line's Ctrl+C, which may come before its run has started.
    void holdStop();
    bool stopRequested() const { return m_stop.load(); }
    // The flag itself, for a worker that reads it while it waits (curl).
    const std::atomic<bool>& stopFlag() const { return m_stop; }

    // Keeps this thread's events flowing until the running worker has
    // ended, then joins its thread; true when it ended within `timeoutMs`
    // (negative: no limit) or none ran.
    bool waitForIdle(int timeoutMs = -1);

    // Stops the running worker, closes the channel so that a worker waiting
    // on a report goes on (its reports are dropped, its cancel questions
    // answered yes) and joins it. Nothing starts afterwards.
    void close();

signals:
    // The worker's start report has been handled.
    void started();
    // The worker's end report has been handled; `exitCode` is the one it
    // carries (0 unless the worker gives one).
    void finished(int exitCode);

private:
    void onThreadMessage(const ThreadMessage& message) override;
    void join();

    ThreadMessageReceiver& m_receiver;
    ThreadMessageChannel m_channel;
    ThreadStarter m_startThread;
    std::thread m_worker;
    bool m_running = false;
    // Taken by the stop calls, which come from other threads too, so that a
    // start never forgets a stop held meanwhile.
    std::mutex m_stopMutex;
    std::atomic<bool> m_stop{false};
    bool m_stopHeld = false;
};

} // namespace razo
