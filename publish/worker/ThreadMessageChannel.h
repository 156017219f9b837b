#pragma once
// Carries a worker's reports to a receiver on the thread this object lives
// in (the user-interface thread, or the command-line tool's main thread).
// send() posts the report to that thread's event loop and waits until it has
// been handled; called on the receiving thread itself it handles the report
// at once. The receiving thread never waits for a worker: while a worker
// waits here the receiver's event loop keeps running.
#include <QObject>
#include <deque>
#include <semaphore>
#include <mutex>

#include "publish/worker/ThreadMessage.h"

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
    // Hands the waiting reports to the receiver, on the receiver's thread.
    Q_INVOKABLE void deliverPending();

    // A report waiting for the receiver. `done` is released once it has
    // been handled (`handled` set) or the channel was closed.
    struct Pending {
        ThreadMessage message;
        std::binary_semaphore* done;
        bool* handled;
    };

    ThreadMessageReceiver& m_receiver;
    mutable std::mutex m_mutex;
    // The reports travel here, under our own lock, and the event only wakes
    // the receiver: nothing a worker wrote is read through Qt's event queue.
    std::deque<Pending> m_pending;
    bool m_closed = false;
};

} // namespace razo
