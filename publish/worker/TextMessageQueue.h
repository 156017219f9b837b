#pragma once
// Loader texts on their way from the worker to the user-interface thread.
// One lock guards every access; it is never held across a report.
#include <QStringList>

#include <mutex>

namespace razo {

class TextMessageQueue {
public:
    void append(const QString& text);
    // Runs `handle` on the texts waiting, under the lock, then empties the
    // queue. `handle` must not send a report.
    template <typename Handle>
    void drain(Handle handle)
    {
        std::lock_guard lock(m_mutex);
        handle(std::as_const(m_texts));
        m_texts.clear();
    }
    int count() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_texts;
};

} // namespace razo
