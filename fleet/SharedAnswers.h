#pragma once
// Questions asked once for every board of a fleet: the first board to ask a
// question gets the real box's answer, and every later board that asks the
// same question (text, caption, buttons, icon) gets that answer replayed
// without asking again. Boxes with only an OK button are shown once too.
#include "platform/MessageBox.h"

#include <QString>

#include <map>
#include <mutex>
#include <tuple>

namespace razo {

class SharedAnswers : public MessageBox {
public:
    explicit SharedAnswers(MessageBox& real) : m_real(real) {}

    // Any thread. The real box is asked without the lock held: it may wait
    // for the user-interface thread, which may be asking too. Two workers
    // asking the same new question at the same moment may both be asked.
    MsgAnswer ask(const MessageRequest& request) override;

    // A question was answered with the button that stops or declines.
    bool declined() const;
    // How many questions reached the real box.
    int asked() const;

private:
    using Key = std::tuple<QString, QString, int, int>;
    MessageBox& m_real;
    mutable std::mutex m_mutex;
    std::map<Key, MsgAnswer> m_answers;
    int m_asked = 0;
    bool m_declined = false;
};

} // namespace razo
