#pragma once
// Shows a board operation on standard error: every status line as it is
// added, and the per cent as a bar on a terminal or as a line at every
// tenth otherwise.
#include <QObject>

#include <cstdio>

namespace razo {

class ProgressModel;

namespace cli {

class CliProgress : public QObject {
    Q_OBJECT
public:
    CliProgress(ProgressModel& model, bool terminal, std::FILE* out = stderr);
    // Ends a bar left on the line.
    void finish();

private:
    void line(const QString& text);
    void percent(int value);

    std::FILE* m_out;
    bool m_terminal;
    bool m_barShown = false;
    int m_lastTenth = -1;
};

} // namespace cli

} // namespace razo
