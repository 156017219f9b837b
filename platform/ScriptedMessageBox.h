#pragma once
// A message box for tests: answers from a script, records every question.
#include "platform/MessageBox.h"

#include <QList>

#include <deque>
#include <mutex>

namespace razo {

class ScriptedMessageBox : public MessageBox {
public:
    ScriptedMessageBox() = default;
    explicit ScriptedMessageBox(std::initializer_list<MsgAnswer> answers);

    // Answers are used in order; once they run out, each question is declined.
    void addAnswer(MsgAnswer answer);
    MsgAnswer ask(const MessageRequest& request) override;

    QList<MessageRequest> asked() const;
    int count() const;
    // Text of the last question, empty when none was asked.
    QString lastText() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::deque<MsgAnswer> m_answers;
    QList<MessageRequest> m_asked;
};

} // namespace razo
