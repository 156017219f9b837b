/*
 * Serves scripted answers first in, first out under one mutex. Every request is kept in the order
 * it was asked, so tests can check the questions afterwards.
 */
#include "platform/ScriptedMessageBox.h"

namespace razo {

ScriptedMessageBox::ScriptedMessageBox(std::initializer_list<MsgAnswer> answers) : m_answers(answers) {}

void ScriptedMessageBox::addAnswer(MsgAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(answer);
}

MsgAnswer ScriptedMessageBox::ask(const MessageRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_asked.append(request);
    // A declined question is still recorded; for example, with no answers left an OkCancel
    // question gets Cancel.
    if (m_answers.empty())
        return decliningAnswer(request.buttons);
    MsgAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QList<MessageRequest> ScriptedMessageBox::asked() const
{
    std::lock_guard lock(m_mutex);
    return m_asked;
}

int ScriptedMessageBox::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_asked.size());
}

QString ScriptedMessageBox::lastText() const
{
    std::lock_guard lock(m_mutex);
    return m_asked.isEmpty() ? QString() : m_asked.last().text;
}

void ScriptedMessageBox::clear()
{
    std::lock_guard lock(m_mutex);
    // Clears both the record of questions and the pending answers.
    m_asked.clear();
    m_answers.clear();
}

} // namespace razo
