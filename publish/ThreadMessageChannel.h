#pragma once
// Carries a worker's reports to a receiver on the thread this object lives
// in (the user-interface thread, or the command-line tool's main thread).
// send() posts the report to that thread's event loop and waits until it has
// been handled; called on the receiving thread itself it handles the report
// at once. The receiving thread never waits for a worker: while a worker
// waits here the receiver's event loop keeps running.
#include <QObject>
#include <condition_variable>
#include <mutex>

#include "publish/ThreadMessage.h"

namespace razo {

class ThreadMessageChannel : public QObject, public ThreadMessageSender {
    Q_OBJECT
public:
    explicit ThreadMessageChannel(ThreadMessageReceiver& receiver, QObject* parent = nullptr);
    ~ThreadMessageChannel() override;

    void send(const ThreadMessage& message) override;

    // From now on reports are dropped and cancel questions answered 1, so a
    // worker still running can finish without anybody to report to.
    void close();
    bool isClosed() const;

private:
    void deliver(const ThreadMessage& message);

    ThreadMessageReceiver& m_receiver;
    mutable std::mutex m_mutex;
    std::condition_variable m_handled;
    bool m_closed = false;
    quint64 m_posted = 0;
    quint64 m_done = 0;
};

} // namespace razo
