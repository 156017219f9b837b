/*
 * Caches real answers by question under a mutex, records whether any non-OK box was declined, and
 * counts how many questions reached the real box.
 */
#include "fleet/SharedAnswers.h"

namespace razo {

MsgAnswer SharedAnswers::ask(const MessageRequest& request)
{
    // Buttons and icon are stored as ints so the tuple key orders in std::map.
    const Key key{request.text, request.caption, int(request.buttons), int(request.icon)};
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_answers.find(key); found != m_answers.end())
            return found->second;
    }
    const MsgAnswer answer = m_real.ask(request);
    std::lock_guard lock(m_mutex);
    ++m_asked;
    // An OK-only box has nothing to decline.
    if (request.buttons != MsgButtons::Ok && answer == decliningAnswer(request.buttons))
        m_declined = true;
    // If another thread stored this key first, emplace keeps that answer, yet this caller still
    // gets its own.
    m_answers.emplace(key, answer);
    return answer;
}

bool SharedAnswers::declined() const
{
    std::lock_guard lock(m_mutex);
    return m_declined;
}

int SharedAnswers::asked() const
{
    std::lock_guard lock(m_mutex);
    return m_asked;
}

} // namespace razo
