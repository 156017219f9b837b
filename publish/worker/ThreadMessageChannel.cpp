#include "publish/worker/ThreadMessageChannel.h"

namespace razo {

ThreadMessageChannel::ThreadMessageChannel(ThreadMessageReceiver& receiver, QObject* parent)
    : QObject(parent), m_receiver(receiver)
{
}

ThreadMessageChannel::~ThreadMessageChannel() { close(); }

void ThreadMessageChannel::close() { m_calls.close(); }

bool ThreadMessageChannel::isClosed() const { return m_calls.isClosed(); }

void ThreadMessageChannel::send(const ThreadMessage& message)
{
    // The cancel byte stays the worker's: the receiver writes it before
    // run() returns. On the receiving thread run() calls at once, closed or
    // not, hence the first look.
    const bool handled = !isClosed() && m_calls.run([this, &message] { m_receiver.onThreadMessage(message); });
    if (!handled && message.cancel)
        *message.cancel = 1;
}

} // namespace razo
