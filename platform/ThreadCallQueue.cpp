#include "platform/ThreadCallQueue.h"

#include <QThread>

namespace razo {

ThreadCallQueue::ThreadCallQueue(QObject* parent) : QObject(parent) {}

ThreadCallQueue::~ThreadCallQueue()
{
    close();
    // The lock the threads in run() wait with must outlive their leaving.
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting == 0; });
}

void ThreadCallQueue::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (const Pending& pending : m_pending) {
        if (pending.finished)
            *pending.finished = true;
    }
    m_pending.clear();
    m_changed.notify_all();
}

bool ThreadCallQueue::isClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void ThreadCallQueue::post(std::function<void()> call)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_pending.push_back({std::move(call), nullptr});
    }
    QMetaObject::invokeMethod(this, "runPending", Qt::QueuedConnection);
}

bool ThreadCallQueue::run(const std::function<void()>& call)
{
    if (QThread::currentThread() == thread()) {
        call();
        return true;
    }
    bool ran = false;
    bool finished = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        // `ran` is written on the other thread before `finished`, which is
        // written under the lock.
        m_pending.push_back({[&call, &ran] {
                                 call();
                                 ran = true;
                             },
                             &finished});
        ++m_waiting;
    }
    QMetaObject::invokeMethod(this, "runPending", Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return finished; });
    --m_waiting;
    m_changed.notify_all();
    return ran;
}

int ThreadCallQueue::pendingCalls() const
{
    std::lock_guard lock(m_mutex);
    return int(m_pending.size());
}

void ThreadCallQueue::runPending()
{
    // A call may open a dialog whose event loop runs this again: each call
    // is taken out before it runs and marks its own end.
    for (;;) {
        Pending next;
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                return;
            next = std::move(m_pending.front());
            m_pending.pop_front();
        }
        next.call();
        if (next.finished) {
            std::lock_guard lock(m_mutex);
            *next.finished = true;
            m_changed.notify_all();
        }
    }
}

} // namespace razo
