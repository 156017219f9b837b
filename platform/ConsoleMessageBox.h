#pragma once
// A message box for the command-line tool: prints the text to a stream and
// answers without asking, either going ahead (--yes) or declining.
#include "platform/MessageBox.h"

#include <cstdio>

namespace razo {

// A message's text as a terminal shows it: "\r\n" as "\n", no trailing
// line ends, names with their bytes.
QByteArray consoleText(const QString& text);

class ConsoleMessageBox : public MessageBox {
public:
    explicit ConsoleMessageBox(std::FILE* out = stderr, bool assumeYes = false);

    MsgAnswer ask(const MessageRequest& request) override;
    void setAssumeYes(bool assumeYes) { m_assumeYes = assumeYes; }

private:
    std::FILE* m_out;
    bool m_assumeYes;
};

} // namespace razo
