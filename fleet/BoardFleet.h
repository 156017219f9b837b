#pragma once
// Runs one board command on several boards at once: one FleetBoard per
// serial port (or FTP host), over one project workspace, one settings
// snapshot and one question box whose answers hold for every board. The
// boards start one after the other on the user-interface thread (each
// start returns once its worker is running), then run side by side; one
// board failing never stops the others, and stop() stops them all. The
// 8051 board's disk image is built once and sent to every board.
#include "core/AppSettings.h"
#include "core/Target.h"
#include "fleet/FleetBoard.h"
#include "fleet/FleetCommand.h"
#include "fleet/FleetPorts.h"
#include "fleet/SharedAnswers.h"
#include "fleet/SharedPrompts.h"
#include "platform/ExitCleanup.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

namespace razo {

class MessageBox;
class ProjectWorkspace;
class PublishPrompts;

struct FleetSetup {
    ProjectWorkspace& workspace;
    // The real box; the fleet asks it once per question.
    MessageBox& box;
    PublishPrompts& prompts;
    QString programFolder;
    QString helperFolder;
    // Board, drive and the settings every board shares.
    Target target;
    AppSettings settings;
    // Serial ports, or with FTP publishing the hosts (one session each).
    QList<FleetPort> ports;
    QStringList hosts;
    // A stop asked from outside (the command line's Ctrl+C); may be null.
    const std::atomic<bool>* stopRequest = nullptr;
};

class BoardFleet : public QObject {
    Q_OBJECT
public:
    explicit BoardFleet(const FleetSetup& setup, QObject* parent = nullptr);
    ~BoardFleet() override;

    // A refusal when two ports lead to one device (nothing is sent then).
    QString refusal() const;

    // Starts `command` on every board; `hexFile` for the firmware upgrade.
    // Returns once every board has started (or settled); finished() follows
    // when the last one has ended. Refused (false) after refusal().
    bool run(FleetCommand command, const QString& hexFile = {});
    // Every board stops at its next step; boards not started never start.
    void stop();
    // Asks every board's worker to stop, from any thread (the command
    // line's Ctrl+C); stop() then settles them on this thread.
    void holdStop();
    // Waits with events flowing until every board has ended.
    void waitForIdle();
    bool isRunning() const { return m_running; }

    const std::vector<std::unique_ptr<FleetBoard>>& boards() const { return m_boards; }
    bool allOk() const;
    // The questions of every board, asked once.
    const SharedAnswers& answers() const { return m_answers; }
    // A question was answered No or a dialog cancelled: the boards that
    // asked did not go on.
    bool declined() const { return m_answers.declined() || m_prompts.declined(); }

signals:
    void boardLine(int board, const QString& line);
    void boardProgress(int board, int percent);
    void boardStarted(int board);
    void boardFinished(int board);
    void finished();

private:
    void startBoard(int index, FleetCommand command, const QString& hexFile, const QString& image);
    void boardEnded(int index);
    QString buildSharedImage();

    FleetSetup m_setup;
    SharedAnswers m_answers;
    SharedPrompts m_prompts;
    std::vector<std::unique_ptr<FleetBoard>> m_boards;
    // The 8051 image every board gets, removed when the last board ends.
    QString m_image;
    // The selection the first board started with, for the others.
    QStringList m_selection;
    ExitCleanupFile m_imageListed;
    int m_pending = 0;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace razo
