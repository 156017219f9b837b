#pragma once
// Message boxes of the board commands on a terminal: texts go to standard
// error; a question is answered Yes with --yes, asked on the terminal when
// standard input is one, and otherwise answered No with a hint to pass --yes.
#include "platform/MessageBox.h"

#include <atomic>
#include <cstdio>

namespace razo {

namespace cli {

class CliQuestionBox : public MessageBox {
public:
    CliQuestionBox(bool assumeYes, bool interactive, std::FILE* in = stdin, std::FILE* out = stderr,
                   const std::atomic<bool>* stop = nullptr);

    MsgAnswer ask(const MessageRequest& request) override;

    // A question was answered No or Cancel.
    bool declined() const { return m_declined; }

private:
    // Waits until a line can be read; false when a stop came first.
    bool waitForLine() const;

    bool m_assumeYes;
    bool m_interactive;
    std::FILE* m_in;
    std::FILE* m_out;
    const std::atomic<bool>* m_stop;
    std::atomic<bool> m_declined{false};
};

} // namespace cli

} // namespace razo
