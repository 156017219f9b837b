#pragma once
// Carries a worker's reports to a receiver on the thread this object lives
// in (the user-interface thread, or the command-line tool's main thread).
// send() hands the report to that thread's event loop and waits until it has
// been handled; called on the receiving thread itself it handles the report
// at once. The receiving thread never waits for a worker: while a worker
// waits here the receiver's event loop keeps running. The hand-over is the
// call queue's: a report is a call of the receiver run on its thread.
#include "platform/ThreadCallQueue.h"
#include "publish/worker/ThreadMessage.h"

#include <QObject>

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
    ThreadMessageReceiver& m_receiver;
    ThreadCallQueue m_calls;
};

} // namespace razo
