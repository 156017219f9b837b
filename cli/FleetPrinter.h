#pragma once
// Shows a fleet's run on standard error: every status line prefixed with
// its board ("COM2: Sent 512/535 bytes"); on a terminal one progress bar per
// board kept below the lines and redrawn in place, otherwise a line per
// board at every tenth. At the end a summary table.
#include <QObject>
#include <QString>

#include <cstdio>
#include <vector>

namespace razo {

class BoardFleet;

namespace cli {

class FleetPrinter : public QObject {
    Q_OBJECT
public:
    FleetPrinter(BoardFleet& fleet, bool terminal, std::FILE* out = stderr);
    // Leaves the bars as they are and ends their block.
    void finish();
    // Port, device, result, time and bytes of every board.
    static QString summary(const BoardFleet& fleet);

private:
    void line(int board, const QString& text);
    void percent(int board, int value);
    void eraseBars();
    void drawBars();
    QString prefix(int board) const;

    BoardFleet& m_fleet;
    std::FILE* m_out;
    bool m_terminal;
    bool m_barsShown = false;
    std::vector<int> m_percent;
    std::vector<int> m_lastTenth;
};

} // namespace cli

} // namespace razo
