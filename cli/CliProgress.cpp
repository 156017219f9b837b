/*
 * Turns a progress model's signals into text. Each added line is printed whole, after ending any
 * bar left on the line. Each per-cent change either redraws a 40-character bar in place with a
 * carriage return, or prints one line for every tenth reached. Only the bar flag and the last
 * tenth printed carry over between calls.
 */
#include "cli/CliProgress.h"

#include "platform/ByteText.h"
#include "publish/worker/ProgressModel.h"

#include <algorithm>

namespace razo {

namespace cli {

CliProgress::CliProgress(ProgressModel& model, bool terminal, std::FILE* out) : m_out(out), m_terminal(terminal)
{
    connect(&model, &ProgressModel::lineAdded, this, &CliProgress::line);
    connect(&model, &ProgressModel::progressChanged, this, &CliProgress::percent);
}

void CliProgress::finish()
{
    if (m_barShown)
        std::fputc('\n', m_out);
    m_barShown = false;
    std::fflush(m_out);
}

void CliProgress::line(const QString& text)
{
    finish();
    std::fprintf(m_out, "%s\n", bytesFromText(text).constData());
    std::fflush(m_out);
}

void CliProgress::percent(int value)
{
    // In line mode no bar is ever shown, so every zero resets the tenth count. On a terminal, a
    // zero that comes while a bar is shown falls through and redraws that bar empty.
    if (value <= 0 && !m_barShown) {
        m_lastTenth = -1; // a new run, or the end of one
        return;
    }
    if (m_terminal) {
        // For 55%, filled is 55*40/100 = 22, giving 22 '#' and 18 '.'.
        const int filled = value * 40 / 100;
        std::fprintf(m_out, "\r[%s%s] %3d%%", QByteArray(filled, '#').constData(),
                     QByteArray(40 - filled, '.').constData(), value);
        m_barShown = true;
        std::fflush(m_out);
        return;
    }
    // Every tenth passed gets its line, also when the bar jumps over some.
    for (int tenth = std::max(m_lastTenth + 1, 1); tenth <= value / 10; ++tenth)
        std::fprintf(m_out, "%d%%\n", tenth * 10);
    // The max keeps a lower later value from lowering the mark. Example: with the last tenth at 2,
    // a value of 57 prints 30%, 40% and 50%, and leaves the mark at 5.
    m_lastTenth = std::max(m_lastTenth, value / 10);
    std::fflush(m_out);
}

} // namespace cli

} // namespace razo
