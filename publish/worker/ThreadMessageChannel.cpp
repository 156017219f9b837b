#include "publish/worker/ThreadMessageChannel.h"

#include <QThread>

namespace razo {

ThreadMessageChannel::ThreadMessageChannel(ThreadMessageReceiver& receiver, QObject* parent)
    : QObject(parent), m_receiver(receiver)
{
}

ThreadMessageChannel::~ThreadMessageChannel() { close(); }

void ThreadMessageChannel::close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    // Workers waiting for a report nobody will handle go on.
    for (const Pending& pending : m_pending)
        pending.done->release();
    m_pending.clear();
}

bool ThreadMessageChannel::isClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void ThreadMessageChannel::send(const ThreadMessage& message)
{
    if (QThread::currentThread() == thread()) {
        if (!isClosed()) m_receiver.onThreadMessage(message);
        else if (message.cancel) *message.cancel = 1;
        return;
    }
    std::binary_semaphore done(0);
    bool handled = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            if (message.cancel) *message.cancel = 1;
            return;
        }
        m_pending.push_back({message, &done, &handled});
    }
    // The cancel byte stays the worker's: the receiver writes it before it
    // releases `done`.
    QMetaObject::invokeMethod(this, "deliverPending", Qt::QueuedConnection);
    done.acquire();
    if (!handled && message.cancel) *message.cancel = 1;
}

void ThreadMessageChannel::deliverPending()
{
    for (;;) {
        Pending next;
        {
            std::lock_guard lock(m_mutex);
            if (m_closed || m_pending.empty()) return;
            next = m_pending.front();
            m_pending.pop_front();
        }
        // Not under the lock: the receiver may take a while (a repaint, a
        // nested event loop) and other workers may post meanwhile.
        m_receiver.onThreadMessage(next.message);
        *next.handled = true;
        next.done->release();
    }
}

} // namespace razo
