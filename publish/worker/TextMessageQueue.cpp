/*
 * Each call takes the lock that drain() holds, so no append slips in between a drain's reading and
 * its clearing.
 */
#include "publish/worker/TextMessageQueue.h"

namespace razo {

void TextMessageQueue::append(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_texts.append(text);
}

int TextMessageQueue::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_texts.size());
}

} // namespace razo
