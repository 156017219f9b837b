/*
 * Answers message requests on the console. Each text is printed, and a plain message returns Ok at
 * once. A question gets its accepting answer under --yes, a typed y when input is interactive, and
 * its declining answer otherwise. Any answer other than Yes, Ok or Retry marks the box as
 * declined.
 */
#include "cli/CliQuestionBox.h"

#include "platform/ConsoleMessageBox.h"

#include <cerrno>
#include <mutex>
#include <poll.h>

namespace razo {

namespace cli {

namespace {

bool isQuestion(MsgButtons buttons) { return buttons != MsgButtons::Ok; }

} // namespace

CliQuestionBox::CliQuestionBox(bool assumeYes, bool interactive, std::FILE* in, std::FILE* out,
                               const std::atomic<bool>* stop)
    : m_assumeYes(assumeYes), m_interactive(interactive), m_in(in), m_out(out), m_stop(stop)
{
}

bool CliQuestionBox::waitForLine() const
{
    pollfd input{::fileno(m_in), POLLIN, 0};
    // Polls in 100 ms slices so a stop is noticed within that time. With no stop flag it waits
    // until input arrives or an error occurs.
    while (!(m_stop && m_stop->load())) {
        // A terminal in canonical mode hands over whole lines.
        const int ready = ::poll(&input, 1, 100);
        // An error other than EINTR also returns true. fgets then fails, and the declining answer
        // stays.
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true;
    }
    return false;
}

MsgAnswer CliQuestionBox::ask(const MessageRequest& request)
{
    // Questions come from the worker thread too; one at a time on the terminal.
    static std::mutex terminal;
    std::lock_guard lock(terminal);
    std::fprintf(m_out, "%s\n", consoleText(request.text).constData());
    if (!isQuestion(request.buttons)) {
        std::fflush(m_out);
        return MsgAnswer::Ok;
    }
    // The declining answer is the default, so every path that doesn't accept ends as No.
    MsgAnswer answer = decliningAnswer(request.buttons);
    if (m_assumeYes) {
        answer = acceptingAnswer(request.buttons);
        std::fprintf(m_out, "(answered %s: --yes)\n", answer == MsgAnswer::Ok ? "OK" : "Yes");
    } else if (m_interactive) {
        std::fprintf(m_out, "[y/N] ");
        std::fflush(m_out);
        char line[64] = {};
        if (!waitForLine())
            std::fprintf(m_out, "\n(answered No: stopped)\n");
        else if (std::fgets(line, sizeof line, m_in) && (line[0] == 'y' || line[0] == 'Y'))
            answer = acceptingAnswer(request.buttons);
    } else {
        std::fprintf(m_out, "(answered No; pass --yes to answer Yes)\n");
    }
    std::fflush(m_out);
    // Any declined question turns the whole run's exit code to failure through declined().
    if (answer != MsgAnswer::Yes && answer != MsgAnswer::Ok && answer != MsgAnswer::Retry)
        m_declined = true;
    return answer;
}

} // namespace cli

} // namespace razo
