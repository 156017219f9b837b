#pragma once
// Runs functions on the thread an object lives on (the user-interface
// thread, for the object the window creates), from any thread.
//
// The functions and their results pass through our own lock rather than
// through Qt's event queue: Qt's event only wakes the receiving thread. The
// hand-over is then plain C++ synchronisation that every tool (the thread
// sanitizer included) can follow, and nothing of ours is built on one
// thread and read on the other behind Qt's back.
#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace razo {

class ThreadCallQueue : public QObject {
    Q_OBJECT
public:
    explicit ThreadCallQueue(QObject* parent = nullptr);
    ~ThreadCallQueue() override;

    // Runs `call` on this object's thread later; returns at once. Calls not
    // run when the queue is destroyed are dropped.
    void post(std::function<void()> call);

    // Runs `call` on this object's thread and returns when it has run (at
    // once on that thread itself). False, without running it, when the
    // queue is being destroyed.
    bool run(const std::function<void()>& call);

    // Calls queued and not yet taken to run.
    int pendingCalls() const;

    // From now on calls are dropped: queued ones are, and threads waiting
    // in run() go on, told that their calls did not run. A call already
    // running finishes.
    void close();
    bool isClosed() const;

private:
    Q_INVOKABLE void runPending();

    struct Pending {
        std::function<void()> call;
        bool* finished = nullptr; // set, under the lock, once run or dropped (run() only)
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Pending> m_pending;
    int m_waiting = 0; // threads inside run(), which the destructor lets leave first
    bool m_closed = false;
};

} // namespace razo
