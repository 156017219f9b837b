/*
 * Implements the state shared by the update thread and the program that started it. One mutex
 * guards the close request and the finished outcome. The stop flag is atomic so the agent's
 * transfers can poll it without locking. finish wakes any waitFinished caller through the
 * condition variable.
 */
#include "update/UpdateRun.h"

namespace razo {

UpdateRun::UpdateRun(std::shared_ptr<MessageBox> box, std::function<void()> requestClose)
    : m_box(std::move(box)), m_requestClose(std::move(requestClose))
{
}

void UpdateRun::stop()
{
    // Taking the lock waits for a close request being posted right now.
    std::lock_guard lock(m_mutex);
    m_stop = true;
}

MsgAnswer UpdateRun::ask(const QString& text, MsgButtons buttons, MsgIcon icon)
{
    // A missing box is treated like a stopped run: the declining answer for these buttons is
    // returned and nothing is shown.
    if (stopping() || !m_box)
        return decliningAnswer(buttons);
    MessageRequest request;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    request.noOwnerWindow = true;
    // Not under the lock: the answer may take the user minutes.
    return m_box->ask(request);
}

bool UpdateRun::requestClose()
{
    std::lock_guard lock(m_mutex);
    // Checked under the same lock that stop() takes, so once stop() has returned no close request
    // can begin.
    if (m_stop || !m_requestClose)
        return false;
    m_requestClose();
    return true;
}

void UpdateRun::finish(UpdateOutcome outcome)
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock before notifying, so a waiter's predicate cannot miss the change.
        m_finished = true;
        m_outcome = outcome;
    }
    m_finishedChanged.notify_all();
}

bool UpdateRun::waitFinished(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wakeups and a finish that happened before the wait
    // began; false means the timeout passed first.
    return m_finishedChanged.wait_for(lock, timeout, [this] { return m_finished; });
}

UpdateOutcome UpdateRun::outcome() const
{
    std::lock_guard lock(m_mutex);
    return m_outcome;
}

} // namespace razo
