/*
 * Hands each worker report to the receiver on the channel's thread and blocks the worker until it
 * has been handled. Each post from another thread takes a ticket number, and the handled count
 * records the highest one handled. Closing wakes every waiting worker, whose cancel byte is then
 * set to 1.
 */
#include "publish/ThreadMessageChannel.h"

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
    m_handled.notify_all();
}

bool ThreadMessageChannel::isClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

void ThreadMessageChannel::send(const ThreadMessage& message)
{
    if (QThread::currentThread() == thread()) {
        if (!isClosed()) deliver(message);
        else if (message.cancel) *message.cancel = 1;
        return;
    }
    quint64 ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) {
            if (message.cancel) *message.cancel = 1;
            return;
        }
        // Numbers start at 1, so a wait for ticket 2 ends once m_done reaches 2.
        ticket = ++m_posted;
    }
    // The copy travels with the event; the cancel byte stays the worker's,
    // and the worker waits below until the receiver has written it.
    QMetaObject::invokeMethod(
        this,
        [this, message, ticket] {
            if (!isClosed()) deliver(message);
            std::lock_guard lock(m_mutex);
            // max keeps m_done from going back if a lower ticket is handled after a higher one.
            m_done = std::max(m_done, ticket);
            m_handled.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_handled.wait(lock, [&] { return m_closed || m_done >= ticket; });
    // Woken by close() before its own report was handled: the cancel question is answered 1.
    if (m_done < ticket && message.cancel) *message.cancel = 1;
}

void ThreadMessageChannel::deliver(const ThreadMessage& message) { m_receiver.onThreadMessage(message); }

} // namespace razo
