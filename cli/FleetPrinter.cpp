/*
 * Prints a fleet's per-board signals, with each line prefixed by its board's name. On a terminal,
 * progress is a block of bars, one per board, which is erased with ANSI cursor moves and redrawn
 * under every new line. Otherwise each board gets a line for every tenth. The per-cent and
 * last-tenth vectors are sized from the fleet's boards at construction and indexed by the board
 * number each signal carries.
 */
#include "cli/FleetPrinter.h"

#include "fleet/BoardFleet.h"
#include "platform/ByteText.h"

#include <algorithm>

namespace razo {

namespace cli {

namespace {

constexpr int kBarWidth = 40;

QString seconds(qint64 ms) { return QStringLiteral("%1 s").arg(double(ms) / 1000.0, 0, 'f', 1); }

} // namespace

FleetPrinter::FleetPrinter(BoardFleet& fleet, bool terminal, std::FILE* out)
    : m_fleet(fleet),
      m_out(out),
      m_terminal(terminal),
      m_percent(fleet.boards().size(), 0),
      m_lastTenth(fleet.boards().size(), -1)
{
    connect(&fleet, &BoardFleet::boardLine, this, &FleetPrinter::line);
    connect(&fleet, &BoardFleet::boardProgress, this, &FleetPrinter::percent);
}

// board indexes boards() directly, so it must lie within the list the vectors were sized from.
QString FleetPrinter::prefix(int board) const { return m_fleet.boards()[size_t(board)]->name() + QStringLiteral(": "); }

void FleetPrinter::finish()
{
    // Marks the bars as ended without erasing them, so later output starts below the block.
    m_barsShown = false;
    std::fflush(m_out);
}

void FleetPrinter::line(int board, const QString& text)
{
    // Erasing, printing and then redrawing keeps the bar block under the latest line.
    eraseBars();
    std::fprintf(m_out, "%s\n", bytesFromText(prefix(board) + text).constData());
    drawBars();
    std::fflush(m_out);
}

void FleetPrinter::percent(int board, int value)
{
    if (m_terminal) {
        // The bar drops to 0 when a run ends: each bar keeps how far it got.
        if (value <= 0)
            return;
        // Only positive values are stored, so a finished board keeps showing the last per cent it
        // reached.
        m_percent[size_t(board)] = value;
        eraseBars();
        drawBars();
        std::fflush(m_out);
        return;
    }
    int& last = m_lastTenth[size_t(board)];
    if (value <= 0) {
        last = -1; // a new run of this board
        return;
    }
    // Every tenth passed gets its line, also when the bar jumps over some.
    for (int tenth = std::max(last + 1, 1); tenth <= value / 10; ++tenth)
        std::fprintf(m_out, "%s%d%%\n", bytesFromText(prefix(board)).constData(), tenth * 10);
    last = std::max(last, value / 10);
    std::fflush(m_out);
}

void FleetPrinter::eraseBars()
{
    // Each bar that drawBars prints ends in a newline. With three boards, the cursor therefore
    // moves up three lines and clears from there to the end of the screen.
    if (!m_barsShown)
        return;
    // Up over the bars, then clear to the end of the screen.
    std::fprintf(m_out, "\x1b[%zuA\r\x1b[J", m_percent.size());
    m_barsShown = false;
}

void FleetPrinter::drawBars()
{
    // Line mode never draws, so m_barsShown stays false there and eraseBars does nothing.
    if (!m_terminal)
        return;
    for (size_t i = 0; i < m_percent.size(); ++i) {
        // Example: 75% gives 75*40/100 = 30 '#' and 10 '.'.
        const int filled = m_percent[i] * kBarWidth / 100;
        std::fprintf(m_out, "%s[%s%s] %3d%%\n", bytesFromText(prefix(int(i))).constData(),
                     QByteArray(filled, '#').constData(), QByteArray(kBarWidth - filled, '.').constData(),
                     m_percent[i]);
    }
    m_barsShown = true;
}

QString FleetPrinter::summary(const BoardFleet& fleet)
{
    QList<QStringList> rows{{QStringLiteral("port"), QStringLiteral("device"), QStringLiteral("result"),
                             QStringLiteral("time"), QStringLiteral("bytes")}};
    for (const auto& board : fleet.boards())
        rows.append({board->name(), board->device().isEmpty() ? QStringLiteral("-") : board->device(),
                     board->resultText(), seconds(board->elapsedMs()), QString::number(board->bytes())});
    // One width per heading; each becomes the longest cell in its column.
    QList<qsizetype> widths(5, 0);
    for (const QStringList& row : rows)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    QString text;
    for (const QStringList& row : rows) {
        QString out;
        for (qsizetype c = 0; c < row.size(); ++c)
            out += c + 1 < row.size() ? row[c].leftJustified(widths[c] + 2) : row[c];
        text += out + QLatin1Char('\n');
    }
    return text;
}

} // namespace cli

} // namespace razo
