/*
 * Assembles the main window around the project view and routes every menu, toolbar and shortcut
 * command through one map from command id to handler. Each action is made from the command table,
 * stored by id and, when triggered, calls runCommand, which refuses greyed actions, sends
 * recent-project ids to openRecent and otherwise calls the stored handler. updateCommandStates
 * greys actions by the operation's busy flag and the selected board whenever a menu opens or busy
 * changes. The selectors feed TargetState, and a close asked during an operation stops it first
 * and completes once it is no longer busy.
 */
#include "app/ui/CMainFrame.h"

#include "app/ui/AboutDialog.h"
#include "app/ui/CTargetBar.h"
#include "app/ui/CommandTable.h"
#include "app/ui/LockKeyLeds.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/SeveralBoardsCommand.h"
#include "config/WebServerConfig.h"
#include "core/ActivityLog.h"
#include "core/AppSettings.h"
#include "core/CommandAvailability.h"
#include "core/CommandIds.h"
#include "core/OperationState.h"
#include "core/TargetState.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/HelpPage.h"
#include "project/ProjectCommands.h"
#include "project/ProjectWorkspace.h"
#include "project/ui/CSitepackView.h"
#include "publish/PublishingStack.h"
#include "publish/ui/CProgressDlg.h"
#include "publish/ui/QtPublishPrompts.h"
#include "publish/worker/ProgressModel.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

namespace razo {

// The order of steps matters. The view must exist before createPublishing, which dereferences its
// workspace. buildMenus must run before buildToolBar and buildStatusBar, which look actions up by
// id. Selectors are filled before connectSelectors, so filling triggers no board or port handling.
// onBoardChanged and setComPort are then called once by hand to bring drives, target and command
// states up to date.
CMainFrame::CMainFrame(const std::vector<int>& ports, AppSettings& settings, MessageBox& box, QWidget* parent)
    : QMainWindow(parent),
      m_settings(settings),
      m_box(box),
      m_target(new TargetState(this)),
      m_operation(new OperationState(this))
{
    setObjectName(QStringLiteral("mainFrame"));
    m_targetBar = new CTargetBar(this);
    addToolBar(Qt::TopToolBarArea, m_targetBar);
    // The break puts the standard toolbar, added later in buildToolBar, on its own row below the
    // target bar.
    addToolBarBreak(Qt::TopToolBarArea);
    m_view = new CSitepackView(*m_operation, m_settings, m_box, this);
    setCentralWidget(m_view);
    createPublishing();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    // The view's context menu is the Edit menu itself, so its items share the same actions and
    // enabled states. updateCommandStates is handed over as the view's callback.
    m_view->setContextMenu(m_editMenu, [this] { updateCommandStates(); });
    connect(m_operation, &OperationState::busyChanged, this, &CMainFrame::updateCommandStates);
    installViewCommands();

    // comPort is matched against item data. A saved port that is no longer present leaves the
    // selector empty.
    m_targetBar->fillPorts(ports, m_settings.comPort);
    m_targetBar->fillBoards(m_settings.targetBoard);
    connectSelectors();
    onBoardChanged();
    // onBoardChanged above keeps TargetState's existing port, so the port is seeded here
    // separately from the selector. When nothing is selected, this gives -1.
    setComPort(selectedPortIndex());
    resize(900, 560);
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::createPublishing()
{
    // The model starts from the saved close-log-window flag. Whenever it reports a new choice, the
    // flag is stored as 1 or 0 and the settings are passed to saveSettingsOrWarn with the message
    // box.
    m_progress = new ProgressModel(
        m_settings.closeLogWindow != 0,
        [this](bool close) {
            m_settings.closeLogWindow = close ? 1 : 0;
            saveSettingsOrWarn(m_settings, m_box);
        },
        this);
    m_progressDlg = new CProgressDlg(*m_progress, this);
    m_publishPrompts = std::make_unique<QtPublishPrompts>(m_box, this);
    // Commands read a copy of the settings when they start; the workers see
    // nothing but the job they are given.
    const auto settingsNow = [this] { return m_settings; };
    // m_publishing is declared after m_publishPrompts, so the stack is destroyed before the
    // prompts object it was given.
    m_publishing = std::make_unique<PublishingStack>(PublishServices{*m_view->workspace(), *m_target, *m_operation,
                                                                     *m_progress, m_box, *m_publishPrompts,
                                                                     programFolder(), settingsNow, helperFolder()});
    // This retries a close that closeEvent refused while busy. By now isBusy is false, so
    // closeEvent goes through to QMainWindow.
    connect(m_operation, &OperationState::busyChanged, this, [this](bool busy) {
        if (!busy && m_closePending)
            close();
    });
}

// Looks the command up in the table and builds its action: menu text, a status tip from the prompt
// before its newline, and a tooltip from after it. The id is stored both as the action's data and
// as its key in m_actions, where action() and updateCommandStates find it. Every id passed here
// must be in the table, because info is used without a null test.
QAction* CMainFrame::makeAction(int command)
{
    const CommandInfo* info = CommandTable::find(command);
    auto* action = new QAction(QString::fromUtf8(info->text), this);
    action->setStatusTip(CommandTable::statusTip(*info));
    action->setToolTip(CommandTable::toolTip(*info));
    action->setData(command);
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
    m_actions.insert(command, action);
    return action;
}

void CMainFrame::buildMenus()
{
    // A zero in the list stands for a separator, so no command id of 0 can be placed in a menu.
    auto addItems = [this](QMenu* menu, std::initializer_list<int> commands) {
        for (int command : commands) {
            if (command == 0)
                menu->addSeparator();
            else
                menu->addAction(makeAction(command));
        }
        // Items are greyed by the view's state whenever a menu opens.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandStates);
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    addItems(file, {ID_FILE_NEW, 0});
    // Placed between the two addItems calls, Recent Projects lands after New and its separator and
    // before Exit. Its items come from rebuildRecentMenu, not makeAction.
    m_recentMenu = file->addMenu(QStringLiteral("Recent Projects"));
    addItems(file, {0, ID_APP_EXIT});
    m_editMenu = menuBar()->addMenu(QStringLiteral("Edit"));
    addItems(m_editMenu, {ID_EDIT_SELECT_ALL, ID_EDIT_DESELECT_ALL, 0, ID_EDIT_RENAME, ID_EDIT_DELETE,
                          ID_EDIT_MAKE_HIDDEN, 0, ID_EDIT_UPDATE_FTP, ID_EDIT_UPDATE_COM});
    addItems(menuBar()->addMenu(QStringLiteral("Project")),
             {ID_PROJECT_NEW, ID_PROJECT_OPEN, 0, ID_PROJECT_ADD_FILES, 0, ID_PROJECT_PUBLISH,
              ID_PROJECT_PUBLISH_SEVERAL, 0, ID_PROJECT_CONFIGURATION});
    addItems(menuBar()->addMenu(QStringLiteral("Tools")),
             {ID_TOOLS_FIRMWARE_UPGRADE, ID_TOOLS_FORMAT_DISK, ID_TOOLS_COPY_CONFIG, 0, ID_TOOLS_OPTIONS});
    addItems(menuBar()->addMenu(QStringLiteral("&View")), {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR});
    addItems(menuBar()->addMenu(QStringLiteral("&Help")), {ID_APP_ABOUT, ID_HELP_OPEN});
    // Recent items are not in m_actions. Their id is read back from the item's data, and
    // runCommand routes it to openRecent.
    connect(m_recentMenu, &QMenu::triggered, this, [this](QAction* item) { runCommand(item->data().toInt()); });

    action(ID_EDIT_SELECT_ALL)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    action(ID_FILE_NEW)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // Window context lets Ctrl+A and Ctrl+N fire wherever the focus is inside this window.
    for (int command : {ID_EDIT_SELECT_ALL, ID_FILE_NEW})
        action(command)->setShortcutContext(Qt::WindowShortcut);
    // The Delete key deletes files without asking, so it belongs to the list
    // alone: pressed in a selector or in a name being edited it must not
    // reach the files.
    auto* deleteKey = new QAction(m_view);
    deleteKey->setShortcut(QKeySequence(Qt::Key_Delete));
    deleteKey->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteKey, &QAction::triggered, this, [this] { runCommand(ID_EDIT_DELETE); });
    // Living on the view with widget context, the action fires only while the view itself has
    // focus. It still goes through runCommand, so it is refused while ID_EDIT_DELETE is greyed.
    m_view->addAction(deleteKey);
    // Both toggles start checked, because the toolbar and status bar start shown.
    for (int command : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        action(command)->setCheckable(true);
        action(command)->setChecked(true);
    }
}

void CMainFrame::buildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Standard"), this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setIconSize(QSize(21, 21));
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    // A page of lines: the plain file icon is drawn so pale that it looks
    // disabled. Configuration takes the information sign in turn.
    action(ID_FILE_NEW)->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    action(ID_PROJECT_ADD_FILES)->setIcon(icon(QStyle::SP_FileDialogNewFolder));
    action(ID_PROJECT_PUBLISH)->setIcon(icon(QStyle::SP_ArrowUp));
    action(ID_PROJECT_CONFIGURATION)->setIcon(icon(QStyle::SP_FileDialogInfoView));
    m_toolBar->addAction(action(ID_FILE_NEW));
    m_toolBar->addAction(action(ID_PROJECT_ADD_FILES));
    m_toolBar->addSeparator();
    m_toolBar->addAction(action(ID_PROJECT_PUBLISH));
    m_toolBar->addSeparator();
    m_toolBar->addAction(action(ID_PROJECT_CONFIGURATION));

    setCommandHandler(ID_VIEW_TOOLBAR, [this] { m_toolBar->setVisible(action(ID_VIEW_TOOLBAR)->isChecked()); });
    // The reverse connection keeps the check mark in step when the toolbar is hidden or shown some
    // other way than this menu item.
    connect(m_toolBar, &QToolBar::visibilityChanged, action(ID_VIEW_TOOLBAR), &QAction::setChecked);
}

void CMainFrame::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    m_sizePane = new QLabel(this);
    m_sizePane->setObjectName(QStringLiteral("selectedSizePane"));
    // The pane is sized in its font for a sample with 17 digits, so it does not grow or shrink as
    // the selection changes.
    m_sizePane->setMinimumWidth(
        m_sizePane->fontMetrics().horizontalAdvance(QStringLiteral("Selected Size: 00000000000000000 Bytes")));
    bar->addPermanentWidget(m_sizePane);
    // Pane order must match the indexes updateLockKeyPanes uses: 0 for caps, 1 for num, 2 for
    // scroll.
    const char* const lockNames[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        m_lockPanes[i] = new QLabel(QString::fromLatin1(lockNames[i]), this);
        // The object names come out as capPane, numPane and scrlPane.
        m_lockPanes[i]->setObjectName(QString::fromLatin1(lockNames[i]).toLower() + QStringLiteral("Pane"));
        m_lockPanes[i]->setEnabled(false);
        bar->addPermanentWidget(m_lockPanes[i]);
    }
    // A lock key changes no state of ours; its light is looked at now and then.
    auto* lockTimer = new QTimer(this);
    connect(lockTimer, &QTimer::timeout, this, &CMainFrame::updateLockKeyPanes);
    // Polled every 500 ms, so an indicator can trail the key by up to half a second.
    lockTimer->start(500);
    // When a temporary message such as a status tip clears, the idle prompt is put back. Showing
    // it emits messageChanged again with non-empty text, so this does not loop.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
        if (text.isEmpty())
            bar->showMessage(CommandTable::idlePrompt());
    });
    bar->showMessage(CommandTable::idlePrompt());
    // This works like the toolbar toggle. No reverse connection exists here, so only this item
    // changes the status bar's visibility.
    setCommandHandler(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(action(ID_VIEW_STATUS_BAR)->isChecked()); });
    connect(m_view, &CSitepackView::selectionSizeMayHaveChanged, this, &CMainFrame::updateSelectedSizePane);
    updateSelectedSizePane();
}

void CMainFrame::connectSelectors()
{
    // These fire only for changes outside the fill methods, which block each selector's signals
    // while refilling.
    connect(m_targetBar->boardSelector(), &QComboBox::currentIndexChanged, this, &CMainFrame::onBoardChanged);
    connect(m_targetBar->portSelector(), &QComboBox::currentIndexChanged, this,
            [this] { setComPort(selectedPortIndex()); });
    connect(m_targetBar->driveSelector(), &QComboBox::currentIndexChanged, this, &CMainFrame::syncTarget);
}

// The drive list depends on the board, so it is refilled first, with signals blocked and entry 0
// selected. syncTarget then stores the new board and drive. setRootOnly receives true for any
// board other than ARM, and the list and command states are refreshed last.
void CMainFrame::onBoardChanged()
{
    const bool arm = isArmBoard();
    m_targetBar->fillDrives(arm ? Board::Arm : Board::Mcs51);
    syncTarget();
    m_view->workspace()->setRootOnly(!arm);
    emit boardChanged(arm ? Board::Arm : Board::Mcs51);
    m_view->refreshList();
    updateCommandStates();
}

// Most handlers reach the view's commands through m_view when they run. The select handlers
// instead capture the workspace pointer taken here once.
void CMainFrame::installViewCommands()
{
    razo::ProjectWorkspace* workspace = m_view->workspace();
    setCommandHandler(ID_FILE_NEW, [this] { m_view->commands().newFile(); });
    setCommandHandler(ID_EDIT_SELECT_ALL, [workspace] { workspace->selectAll(); });
    setCommandHandler(ID_EDIT_DESELECT_ALL, [workspace] { workspace->deselectAll(); });
    setCommandHandler(ID_EDIT_RENAME, [this] { m_view->commands().renameFile(); });
    setCommandHandler(ID_EDIT_DELETE, [this] { m_view->commands().deleteSelected(); });
    setCommandHandler(ID_EDIT_MAKE_HIDDEN, [this] { m_view->commands().hideSelected(); });
    setCommandHandler(ID_PROJECT_NEW, [this] { m_view->commands().newProject(); });
    setCommandHandler(ID_PROJECT_OPEN, [this] { m_view->commands().openProject(); });
    setCommandHandler(ID_PROJECT_ADD_FILES, [this] { m_view->commands().addFiles(); });
    setCommandHandler(ID_PROJECT_CONFIGURATION, [this] { m_view->configuration(); });
    setCommandHandler(ID_APP_EXIT, [this] { close(); });
    setCommandHandler(ID_HELP_OPEN, [] { openHelpPage(); });
    // exec shows the dialog modally. The returned unique_ptr deletes it at the end of this
    // statement.
    setCommandHandler(ID_APP_ABOUT, [this] { AboutDialog::forApplication(this)->exec(); });
    setCommandHandler(ID_TOOLS_OPTIONS, [this] { showOptions(); });
    setCommandHandler(ID_PROJECT_PUBLISH, [this] { m_publishing->commands.publishProject(); });
    // The several-boards command gets the target as it stands when the command runs, along with
    // the settings object itself.
    setCommandHandler(ID_PROJECT_PUBLISH_SEVERAL, [this] {
        openSeveralBoards(this, *m_view->workspace(), m_box, *m_publishPrompts, m_target->target(), m_settings);
    });
    setCommandHandler(ID_EDIT_UPDATE_COM, [this] { m_publishing->commands.updateFilesCom(); });
    setCommandHandler(ID_EDIT_UPDATE_FTP, [this] { m_publishing->ftp.updateFiles(); });
    setCommandHandler(ID_TOOLS_FIRMWARE_UPGRADE, [this] { m_publishing->commands.firmwareUpgrade(); });
    setCommandHandler(ID_TOOLS_FORMAT_DISK, [this] { m_publishing->commands.formatDisk(); });
    setCommandHandler(ID_TOOLS_COPY_CONFIG, [this] { m_publishing->commands.copyConfigFiles(); });
}

void CMainFrame::showOptions()
{
    const QString folder = m_view->workspace()->projectFolder();
    // Without an open project folder, no IP is read and an empty string is passed.
    OptionsDialog dialog(folder.isEmpty() ? QString() : ReadProjectIp(folder), m_target->target().board, m_settings,
                         m_box, this);
    dialog.exec();
}

void CMainFrame::syncTarget()
{
    // The port is the one given last (start-up gives the saved one even when
    // the selector does not list it); board and drive are the selectors'.
    Target target = m_targetBar->target();
    target.portIndex = m_target->target().portIndex;
    m_target->setTarget(target);
}

// Only the port changes; board and drive in TargetState stay as they were.
void CMainFrame::setComPort(int index)
{
    Target target = m_target->target();
    target.portIndex = index;
    m_target->setTarget(target);
}

bool CMainFrame::isArmBoard() const { return m_targetBar->isArmBoard(); }
int CMainFrame::driveCode() const { return m_targetBar->driveCode(); }
int CMainFrame::selectedPortIndex() const { return m_targetBar->selectedPortIndex(); }

void CMainFrame::setCommandHandler(int command, Handler handler) { m_handlers.insert(command, std::move(handler)); }

void CMainFrame::runCommand(int command)
{
    // A command that is greyed cannot run, even through a shortcut or the context menu.
    if (QAction* item = action(command); item && !item->isEnabled())
        return;
    // action() returns null for recent items, since they are not in m_actions, so they pass the
    // test above and are routed here by id range.
    if (command >= ID_RECENT_FIRST && command <= ID_RECENT_LAST) {
        openRecent(command);
        return;
    }
    // An id with no handler does nothing: value() yields an empty std::function, which tests
    // false.
    if (const auto handler = m_handlers.value(command))
        handler();
}

// The matching item is found by scanning the menu. The folder is kept in a property because the
// menu text has any '&' doubled.
void CMainFrame::openRecent(int command)
{
    for (QAction* item : m_recentMenu->actions()) {
        if (item->data().toInt() == command) {
            const QString folder = item->property("folder").toString();
            if (!folder.isEmpty())
                m_view->openRecent(folder);
            return;
        }
    }
}

void CMainFrame::rebuildRecentMenu(const QStringList& folders)
{
    m_recentMenu->clear();
    // Folders beyond the reserved id range get no item, so the menu shows at most as many entries
    // as that range holds.
    for (int i = 0; i < folders.size() && ID_RECENT_FIRST + i <= ID_RECENT_LAST; ++i) {
        // A '&' in a path is shown as itself, not as a mnemonic marker.
        QAction* item = m_recentMenu->addAction(QString(folders[i]).replace(u'&', QStringLiteral("&&")));
        item->setData(ID_RECENT_FIRST + i);
        item->setProperty("folder", folders[i]);
    }
}

void CMainFrame::updateCommandStates()
{
    const bool busy = m_operation->isBusy();
    // The board is read from the selector, not from TargetState, so both must agree, which
    // syncTarget keeps true.
    const bool arm = isArmBoard();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(CommandAvailability::isEnabled(it.key(), busy, arm ? Board::Arm : Board::Mcs51));
}

void CMainFrame::updateSelectedSizePane() { m_sizePane->setText(m_view->selectedSizeText()); }

void CMainFrame::updateLockKeyPanes()
{
    // A missing folder or unreadable light leaves that lock off, which greys its pane.
    const LockKeyLeds leds = readLockKeyLeds(m_ledsFolder);
    m_lockPanes[0]->setEnabled(leds.capsLock);
    m_lockPanes[1]->setEnabled(leds.numLock);
    m_lockPanes[2]->setEnabled(leds.scrollLock);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_operation->isBusy()) {
        // The worker may be waiting for this window (a report or a
        // question): stop it as STOP does and close when it has ended.
        logBlack("Closing: stopping the board operation first.");
        m_closePending = true;
        // The stop goes through the progress model. The close then resumes from the busyChanged
        // handler connected in createPublishing.
        m_progress->stop();
        event->ignore();
        return;
    }
    // Reports the selector's port, or -1 when none is selected, before the base class accepts the
    // close.
    emit closingWithPort(selectedPortIndex());
    QMainWindow::closeEvent(event);
}

} // namespace razo
