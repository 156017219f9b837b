#pragma once
// The state of the window's "Publish to Several Boards" dialog without its
// widgets: the ports found, each with its check box (checked by default),
// the command chosen, and per checked port while and after a run its state,
// progress, last status line, result and full log. Start runs the command
// on the checked ports through a BoardFleet, STOP stops them all, Close is
// possible when nothing runs. Every status line goes to the activity log
// with its port (the fleet's boards log so). Lives on the user-interface thread.
#include "core/AppSettings.h"
#include "core/Target.h"
#include "fleet/FleetCommand.h"
#include "fleet/FleetPorts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace razo {

class BoardFleet;
class MessageBox;
class ProjectWorkspace;
class PublishPrompts;

struct SeveralBoardsRow {
    FleetPort port;
    bool checked = true;
    QString state; // empty before a run, then "running", "ok", "failed", "stopped"
    int percent = 0;
    QString lastLine;
    QString result;  // the summary's result text
    QStringList log; // every status line of the board's run
};

struct SeveralBoardsServices {
    ProjectWorkspace& workspace;
    MessageBox& box;
    PublishPrompts& prompts;
    QString programFolder;
    QString helperFolder;
};

class SeveralBoardsModel : public QObject {
    Q_OBJECT
public:
    SeveralBoardsModel(SeveralBoardsServices services, const QList<FleetPort>& ports, QObject* parent = nullptr);
    ~SeveralBoardsModel() override;

    // The main window's board and drive, and the settings, as Start finds them.
    void setTarget(const Target& target) { m_target = target; }
    const Target& target() const { return m_target; }
    void setSettings(const AppSettings& settings) { m_settings = settings; }

    const QList<SeveralBoardsRow>& rows() const { return m_rows; }
    void setChecked(int row, bool checked);

    // The commands the board offers: the 8051 board has no Format Disk and
    // no Copy Configuration Files.
    QList<FleetCommand> commands() const;
    FleetCommand command() const { return m_command; }
    void setCommand(FleetCommand command) { m_command = command; }

    bool isRunning() const;
    bool canStart() const;
    bool canClose() const { return !isRunning(); }

    // Runs the command on the checked ports; a refusal text (nothing was
    // sent) or empty.
    QString start();
    void stop();

signals:
    void rowChanged(int row);
    void runningChanged(bool running);

private:
    void boardEvent(int board);

    SeveralBoardsServices m_services;
    Target m_target;
    AppSettings m_settings;
    QList<SeveralBoardsRow> m_rows;
    // Row of each board of the running fleet.
    QList<int> m_rowOfBoard;
    FleetCommand m_command = FleetCommand::PublishProject;
    std::unique_ptr<BoardFleet> m_fleet;
};

} // namespace razo
