#pragma once
// One board of a fleet: its own target, busy flag, progress state and
// publish commands (and FTP publisher), built as the window builds its one
// set, over the fleet's shared workspace, question box and settings
// snapshot. Lives on the user-interface thread; its worker reports through
// its own channel.
#include "core/AppSettings.h"
#include "core/OperationState.h"
#include "core/Target.h"
#include "core/TargetState.h"
#include "publish/PublishingStack.h"
#include "publish/worker/ProgressModel.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <memory>

namespace razo {

class MessageBox;
class ProjectWorkspace;
class PublishPrompts;

// How a board's run ended.
enum class FleetResult { Waiting, Running, Ok, Failed, Stopped };

struct FleetBoardSetup {
    QString name;   // "COM2", or the FTP host
    QString device; // the tty device; empty for FTP
    Target target;
    AppSettings settings; // this board's snapshot (its port or host set)
};

class FleetBoard : public QObject {
    Q_OBJECT
public:
    FleetBoard(const FleetBoardSetup& setup, ProjectWorkspace& workspace, MessageBox& box, PublishPrompts& prompts,
               const QString& programFolder, const QString& helperFolder, const std::atomic<bool>* stopRequest);
    ~FleetBoard() override;

    const QString& name() const { return m_setup.name; }
    const QString& device() const { return m_setup.device; }
    PublishCommands& commands() { return m_publishing->commands; }
    FtpPublisher& ftp() { return m_publishing->ftp; }
    ProgressModel& progress() { return m_progress; }
    const ProgressModel& progress() const { return m_progress; }
    bool isBusy() const { return m_operation.isBusy(); }
    // Its worker has not yet been let go (workerEnded() follows).
    bool workerRunning() const { return m_publishing->session.isRunning(); }
    // A worker was started for this board.
    bool ran() const { return m_ran; }

    // Marks the start of the board's command (before it is called).
    void begin();
    // Settles the result once the command has returned and no worker runs.
    void settle(bool declined);
    // Asks the worker to stop at its next step (and a board not started
    // yet never to start).
    void stop();
    // Asks this board's worker to stop, from any thread (the command
    // line's Ctrl+C); the fleet settles the result on its own thread.
    void holdStop() { m_publishing->session.holdStop(); }
    bool stopAsked() const { return m_stopAsked; }

    FleetResult result() const { return m_result; }
    // Ok, the failure text with its loader code, or what a stop left.
    QString resultText() const { return m_resultText; }
    int loaderCode() const { return m_progress.errorCode(); }
    qint64 elapsedMs() const { return m_elapsedMs; }
    // Bytes the board's loader reported written.
    qint64 bytes() const { return m_bytesDone + m_fileBytes; }
    // The board's status lines since its start, all of them.
    const QStringList& log() const { return m_log; }

signals:
    void lineAdded(const QString& line);
    void progressChanged(int percent);
    // The board's worker has ended and been let go; the fleet settles the board.
    void workerEnded();

private:
    void countBytes(const QString& line);

    FleetBoardSetup m_setup;
    OperationState m_operation;
    TargetState m_target;
    ProgressModel m_progress;
    std::unique_ptr<PublishingStack> m_publishing;
    QElapsedTimer m_clock;
    QStringList m_log;
    QString m_resultText;
    FleetResult m_result = FleetResult::Waiting;
    qint64 m_elapsedMs = 0;
    qint64 m_bytesDone = 0;
    qint64 m_fileBytes = 0;
    bool m_ran = false;
    bool m_stopAsked = false;
};

// "ok", "failed", "stopped", "waiting", "running".
QString fleetResultWord(FleetResult result);

} // namespace razo
