#include "platform/ConsoleMessageBox.h"

#include "platform/ByteText.h"

#include <mutex>

namespace razo {

ConsoleMessageBox::ConsoleMessageBox(std::FILE* out, bool assumeYes) : m_out(out), m_assumeYes(assumeYes) {}

QByteArray consoleText(const QString& message)
{
    // Windows texts may end lines with "\r\n"; a terminal wants "\n".
    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return bytesFromText(text); // names keep their bytes
}

MsgAnswer ConsoleMessageBox::ask(const MessageRequest& request)
{
    static std::mutex printing;
    std::lock_guard lock(printing);
    std::fprintf(m_out, "%s\n", consoleText(request.text).constData());
    std::fflush(m_out);
    return m_assumeYes ? acceptingAnswer(request.buttons) : decliningAnswer(request.buttons);
}

} // namespace razo
