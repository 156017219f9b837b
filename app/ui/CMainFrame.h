#pragma once
// The main window: menus, toolbar, status bar and target bar around the
// project view. Commands are dispatched through a table of handlers keyed by
// command identifier, so later features plug their handlers in.
#include "core/Target.h"

#include <QMainWindow>
#include <QMap>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace razo {

struct AppSettings;
class MessageBox;
class CSitepackView;
class CTargetBar;
class CProgressDlg;
class OperationState;
class ProgressModel;
struct PublishingStack;
class QtPublishPrompts;
class TargetState;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // The selectors start from the saved comPort and targetBoard; the window
    // and what it holds read and change `settings` and ask through `box`.
    CMainFrame(const std::vector<int>& ports, AppSettings& settings, MessageBox& box, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CSitepackView* view() const { return m_view; }
    CTargetBar* targetBar() const { return m_targetBar; }
    QToolBar* toolBar() const { return m_toolBar; }
    QLabel* selectedSizePane() const { return m_sizePane; }
    QAction* action(int command) const { return m_actions.value(command); }
    QMenu* recentMenu() const { return m_recentMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    // What the selectors show, and whether a board or FTP operation runs.
    TargetState* targetState() const { return m_target; }
    OperationState* operation() const { return m_operation; }
    // The board commands.

    bool isArmBoard() const;
    int driveCode() const;
    int selectedPortIndex() const;
    // The port board commands use (the saved one at start-up, then the selector's).
    void setComPort(int index);

    void setCommandHandler(int command, Handler handler);
    void runCommand(int command);

    // Refills "Recent Projects" with one item per folder: command 20000 + position.
    void rebuildRecentMenu(const QStringList& folders);
    // Greys or enables every command by the view's busy flag and the board.
    void updateCommandStates();
    void updateSelectedSizePane();
    // The CAP, NUM and SCRL panes are black while their lock is on, greyed
    // otherwise; the lights are read from `folder` (tests use their own).
    void setLockKeyLedsFolder(const QString& folder) { m_ledsFolder = folder; }
    void updateLockKeyPanes();

signals:
    // The board selector changed to `board`.
    void boardChanged(Board board);
    // The window is closing; the selected port's index (-1 for none).
    void closingWithPort(int comPortIndex);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* makeAction(int command);
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void connectSelectors();
    void onBoardChanged();
    void syncTarget();
    void showOptions();
    void installViewCommands();
    void openRecent(int command);
    void createPublishing();

    AppSettings& m_settings;
    MessageBox& m_box;
    TargetState* m_target = nullptr;
    OperationState* m_operation = nullptr;
    ProgressModel* m_progress = nullptr;
    CProgressDlg* m_progressDlg = nullptr;
    std::unique_ptr<QtPublishPrompts> m_publishPrompts;
    std::unique_ptr<PublishingStack> m_publishing;
    // Closing was asked while a board operation ran: close once it has ended.
    bool m_closePending = false;
    CSitepackView* m_view = nullptr;
    CTargetBar* m_targetBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_sizePane = nullptr;
    QLabel* m_lockPanes[3] = {};
    QString m_ledsFolder = QStringLiteral("/sys/class/leds");
    QMenu* m_recentMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMap<int, QAction*> m_actions;
    QMap<int, Handler> m_handlers;
};

} // namespace razo
