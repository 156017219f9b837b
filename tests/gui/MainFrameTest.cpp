// The main window: menus, prompts, greying, target selectors, the recent
// menu, start-up with the welcome dialog and shutdown.
#include "app/ui/CMainFrame.h"
#include "app/ui/CTargetBar.h"
#include "app/ui/RazozirazApp.h"
#include "app/ui/WelcomeDialog.h"
#include "config/ui/CWebServerConfigDlg.h"
#include "core/ActivityLog.h"
#include "core/AppSettings.h"
#include "core/CommandIds.h"
#include "core/OperationState.h"
#include "core/RecentProjects.h"
#include "core/TargetSelectors.h"
#include "core/TargetState.h"
#include "platform/SettingsStore.h"
#include "project/ProjectPrompts.h"
#include "project/ProjectWorkspace.h"
#include "project/ui/CSitepackView.h"
#include "tests/gui/GuiTestEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <pty.h>
#include <unistd.h>

using namespace razo;

namespace {

// Separators become "-" so a whole menu compares as one string list, e.g. File gives New, -,
// Recent Projects, -, E&xit.
QStringList menuItems(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items;
}

// The folders the recent-project items open, in menu order.
QStringList recentFolders(QMenu* menu)
{
    QStringList folders;
    for (QAction* action : menu->actions())
        folders << action->property("folder").toString();
    return folders;
}

// Entries in display order, so a test checks both the content of a selector and the order it was
// filled in.
QStringList comboTexts(QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The program as it starts, with scripted message boxes, the given ports and
// a welcome dialog that is cancelled unless a test answers it otherwise.
std::unique_ptr<RazozirazApp> makeApp(GuiTestEnv& env, std::vector<int> ports = {})
{
    auto app = std::make_unique<RazozirazApp>();
    // The box belongs to env, so env must be declared before the app and outlive it, as every test
    // here does.
    app->setMessageBox(&env.box());
    app->setPorts(std::move(ports));
    // The dialog runs inside initInstance, so a test that wants another answer must call
    // setDialogRunner again before that call.
    app->setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    return app;
}

// Records what the project commands ask; every dialog is cancelled.
class RecordingPrompts : public razo::ProjectPrompts {
public:
    // Each prompt reached appends one entry, so a test can check both which prompt ran and that it
    // ran only once.
    QStringList calls;
    bool runNewProjectDialog(razo::NewProjectController&) override
    {
        calls << QStringLiteral("new project");
        return false;
    }
    std::optional<razo::NewFileRequest> askNewFile(const QString&) override { return std::nullopt; }
    QStringList askFilesToAdd(const QString&, const QString&) override { return {}; }
    // The title is recorded so the Open Existing choice can be told apart from other folder
    // prompts.
    std::optional<QString> browseFolder(const QString& title, const QString&) override
    {
        calls << QStringLiteral("browse ") + title;
        return std::nullopt;
    }
    void beginRename(int) override {}
};

} // namespace

// Receives what QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Kept in the order opened; the help test expects two equal entries.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by the name given to setUrlHandler, so renaming it breaks
    // the routing.
    void open(const QUrl& url) { urls << url; }
};

// Qt Test runs each private slot as a test function, and a slot named X_data supplies the rows for
// X.
class MainFrameTest : public QObject {
    Q_OBJECT
private slots:
    void menusHoldEveryItemInOrder();
    void promptsSplitIntoStatusTipAndToolTip_data();
    void promptsSplitIntoStatusTipAndToolTip();
    void shortcutsSelectAllAndNew();
    void openingAMenuGreysByBusyAndBoard();
    void portSelectorOrderAndSavedPort_data();
    void portSelectorOrderAndSavedPort();
    void portsComeFromTheSerialComponent();
    void boardChangeRefillsDrivesAndRefreshes();
    void boardOutOfRangeCountsAsArm();
    void selectedSizePaneFollowsSelection();
    void ftpCommandsRunTheFtpPublisher();
    void lockPanesFollowTheKeyboardLights();
    void helpOpensTheInstalledPage();
    void configurationWithoutProjectAsksForAFolder();
    void firstStartShowsWelcomeWithoutRecentChoice();
    void welcomeCheckBoxIsStoredEvenOnCancel();
    void welcomeOpensMostRecentProject();
    void projectNamedAtStartOpensInsteadOfWelcome();
    void missingStartProjectIsReportedAndWelcomeShown();
    void welcomeChoicesRunTheirCommands_data();
    void welcomeChoicesRunTheirCommands();
    void startAndEndLinesAreLoggedWhenEnabled();
    void recentMenuOpensAndReordersProjects();
    void recentMenuDropsDeletedFolderSilently();
    void shutdownStoresSelectedPort();
    void failedSaveAtShutdownIsReported();
};

void MainFrameTest::menusHoldEveryItemInOrder()
{
    GuiTestEnv env;
    // Built directly with no ports and no application object, which is enough for menus and
    // prompts.
    CMainFrame frame({}, env.settings(), env.box());
    const QList<QAction*> menus = frame.menuBar()->actions();
    QStringList titles;
    for (QAction* menu : menus)
        titles << menu->text();
    // Titles compare exactly, mnemonic ampersands included, so only File, View and Help may carry
    // one.
    QCOMPARE(titles, (QStringList{"&File", "Edit", "Project", "Tools", "&View", "&Help"}));
    const QList<QStringList> expected = {
        {"New", "-", "Recent Projects", "-", "E&xit"},
        {"Select All", "Deselect All", "-", "Rename", "Delete", "Make File(s) Hidden", "-", "Update File(s) (Use FTP)",
         "Update File(s) (Use COM)"},
        {"New Project", "Open Project", "-", "Add Files to Project", "-", "Publish Project",
         "Publish to Several Boards...", "-", "Configuration"},
        {"Firmware Upgrade", "Format Disk", "Copy Configuration Files", "-", "Options..."},
        {"&Toolbar", "&Status Bar"},
        {"&About Tarvimax Razoziraz", "Tarvimax Razoziraz Help"},
    };
    // menus[i] pairs with expected[i], so menu order is checked by title above and by content
    // here.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(menuItems(menus[i]->menu()), expected[i]);
    // Only the first 18 characters, the product name, are compared, since an open project's folder
    // is appended to the title.
    QCOMPARE(frame.view()->window()->windowTitle().left(18), QStringLiteral("Tarvimax Razoziraz"));
}

// Each row names an action by command id and gives the two halves its prompt string must split
// into.
void MainFrameTest::promptsSplitIntoStatusTipAndToolTip_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("statusTip");
    QTest::addColumn<QString>("toolTip");
    // A prompt with a backslash instead of "\n" has no tooltip: the action
    // then shows its own text.
    const struct {
        int command;
        const char* statusTip;
        const char* toolTip;
    } rows[] = {
        {ID_FILE_NEW, "Create a new file", "New"},
        {ID_APP_EXIT, "Quit the application; prompts to save documents", "Exit"},
        {ID_EDIT_SELECT_ALL, "Select all file in the project\\Select All", "Select All"},
        {ID_EDIT_DESELECT_ALL, "Deselect all files in the project", "Deselect All"},
        {ID_EDIT_RENAME, "Rename selected file", "Rename File"},
        {ID_EDIT_DELETE, "Delete Selected File(s)\\Delete", "Delete"},
        {ID_EDIT_MAKE_HIDDEN,
         "Set HIDDEN attribute to selected files. This makes files invisible on server side for users.",
         "Make File(s) Hidden"},
        {ID_EDIT_UPDATE_FTP, "Update Selected Files on the board with FTP", "Update Files with FTP"},
        {ID_EDIT_UPDATE_COM, "Update Selected Files on the board through COM port", "Update Files through COM"},
        {ID_PROJECT_NEW, "Create New project", "New Project"},
        {ID_PROJECT_OPEN, "Open Project", "Open"},
        {ID_PROJECT_ADD_FILES, "Add Existing Files to Project", "Add Files"},
        {ID_PROJECT_PUBLISH, "Publish project files to the board", "Publish Project"},
        {ID_PROJECT_PUBLISH_SEVERAL,
         "Publish project files, upgrade firmware, format or configure several boards at once",
         "Publish to Several Boards"},
        {ID_PROJECT_CONFIGURATION, "Edit Project Configuration", "Configuration"},
        {ID_TOOLS_FIRMWARE_UPGRADE, "Upgrade Firmware on the board", "Upgrade Firmware"},
        {ID_TOOLS_FORMAT_DISK, "Format Disk on Tarvi+ board to selected disk size", "Format Disk"},
        {ID_TOOLS_COPY_CONFIG, "Copy all need configuration files to Tarvi+ formatted disk",
         "Copy Configuration Files"},
        {ID_TOOLS_OPTIONS, "Open Razoziraz Options Window", "Razoziraz Options"},
        {ID_VIEW_TOOLBAR, "Show or hide the toolbar", "Toggle ToolBar"},
        {ID_VIEW_STATUS_BAR, "Show or hide the status bar", "Toggle StatusBar"},
        {ID_HELP_OPEN, "Open Razoziraz Help System", "Open Help"},
    };
    // The tooltip doubles as row name; all are distinct, so a failure names its action.
    for (const auto& row : rows)
        QTest::newRow(row.toolTip) << row.command << QString::fromLatin1(row.statusTip)
                                   << QString::fromLatin1(row.toolTip);
}

void MainFrameTest::promptsSplitIntoStatusTipAndToolTip()
{
    QFETCH(int, command);
    QFETCH(QString, statusTip);
    QFETCH(QString, toolTip);
    GuiTestEnv env;
    CMainFrame frame({}, env.settings(), env.box());
    QCOMPARE(frame.action(command)->statusTip(), statusTip);
    QCOMPARE(frame.action(command)->toolTip(), toolTip);
    // Building the frame leaves the idle message showing rather than any action's status tip.
    QCOMPARE(frame.statusBar()->currentMessage(), QStringLiteral("Ready"));
}

void MainFrameTest::shortcutsSelectAllAndNew()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("site", {{"a.htm", 1}, {"b.htm", 2}, {"c.txt", 3}});
    CMainFrame frame({}, env.settings(), env.box());
    // The key click below reaches the frame's shortcut only once the window is shown and exposed.
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QCOMPARE(frame.action(ID_FILE_NEW)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    frame.view()->loadProject(folder);
    // Sent to the frame window; the expected list covers every file in the folder, in name order.
    QTest::keyClick(&frame, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(frame.view()->workspace()->selectedNames(), (QStringList{"a.htm", "b.htm", "c.txt"}));
}

void MainFrameTest::openingAMenuGreysByBusyAndBoard()
{
    GuiTestEnv env;
    CMainFrame frame({}, env.settings(), env.box());
    // Index 3 is Tools, following the menu bar order checked in menusHoldEveryItemInOrder.
    QMenu* tools = frame.menuBar()->actions()[3]->menu();
    frame.operation()->setBusy(true);
    // Greying is worked out when a menu is about to show; emitting the signal runs that update
    // without opening the menu, and Edit's update also greys commands of other menus such as New
    // and Options.
    emit frame.editMenu()->aboutToShow();
    for (int command :
         {ID_EDIT_SELECT_ALL, ID_EDIT_RENAME, ID_EDIT_UPDATE_COM, ID_TOOLS_OPTIONS, ID_FILE_NEW, ID_PROJECT_PUBLISH})
        QVERIFY2(!frame.action(command)->isEnabled(), qPrintable(QString::number(command)));
    // About stays available while a board operation runs.
    QVERIFY(frame.action(ID_APP_ABOUT)->isEnabled());
    // Toolbar buttons are enabled exactly when no board operation runs.
    for (QAction* button : frame.toolBar()->actions())
        QVERIFY(button->isSeparator() || !button->isEnabled());

    frame.operation()->setBusy(false);
    frame.targetBar()->boardSelector()->setCurrentIndex(0); // 8051 board
    // On this board format, copy configuration and both file updates are greyed while firmware
    // upgrade and options stay enabled.
    emit tools->aboutToShow();
    QVERIFY(frame.action(ID_TOOLS_FIRMWARE_UPGRADE)->isEnabled());
    QVERIFY(frame.action(ID_TOOLS_OPTIONS)->isEnabled());
    for (int command : {ID_TOOLS_FORMAT_DISK, ID_TOOLS_COPY_CONFIG, ID_EDIT_UPDATE_FTP, ID_EDIT_UPDATE_COM})
        QVERIFY(!frame.action(command)->isEnabled());
    for (QAction* button : frame.toolBar()->actions())
        QVERIFY(button->isEnabled());

    // A greyed command does not run through its shortcut or the command table either.
    bool ran = false;
    // The handler replaces the command's work, so ran shows whether runCommand passes the greying
    // check; the command is still greyed from the Tools update above.
    frame.setCommandHandler(ID_TOOLS_FORMAT_DISK, [&ran] { ran = true; });
    frame.runCommand(ID_TOOLS_FORMAT_DISK);
    QVERIFY(!ran);
}

void MainFrameTest::portSelectorOrderAndSavedPort_data()
{
    QTest::addColumn<QList<int>>("ports");
    QTest::addColumn<int>("comPort");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("selected");
    // Entries sort as text, so COM10 lands between COM1 and COM3; a saved value of 2 selects COM3.
    QTest::newRow("1 3 10, saved COM3") << QList<int>{1, 3, 10} << 2 << QStringList{"COM1", "COM10", "COM3"} << "COM3";
    // The saved port is absent, so nothing is selected and selectedPortIndex gives -1.
    QTest::newRow("1 2, saved COM3 absent") << QList<int>{1, 2} << 2 << QStringList{"COM1", "COM2"} << "";
    // With no ports the selector is empty and the row-0 check further down is skipped.
    QTest::newRow("no ports") << QList<int>{} << 0 << QStringList{} << "";
}

void MainFrameTest::portSelectorOrderAndSavedPort()
{
    QFETCH(QList<int>, ports);
    QFETCH(int, comPort);
    QFETCH(QStringList, entries);
    QFETCH(QString, selected);
    GuiTestEnv env;
    env.settings().comPort = comPort;
    // The QList from the data row is copied into the std::vector the constructor takes.
    CMainFrame frame(std::vector<int>(ports.begin(), ports.end()), env.settings(), env.box());
    QComboBox* selector = frame.targetBar()->portSelector();
    QCOMPARE(comboTexts(selector), entries);
    // currentIndex -1 maps to an empty string to match the empty expected text.
    QCOMPARE(selector->currentIndex() < 0 ? QString() : selector->currentText(), selected);
    // Expected is the saved value when its port is listed, -1 otherwise.
    QCOMPARE(frame.selectedPortIndex(), selected.isEmpty() ? -1 : comPort);
    if (!entries.isEmpty()) {
        selector->setCurrentIndex(0);
        QCOMPARE(frame.targetState()->target().portIndex, 0); // COM1 reaches the target
    }
}

void MainFrameTest::portsComeFromTheSerialComponent()
{
    // COM1, COM3 and COM10 named through the environment, on real pseudo-terminals.
    GuiTestEnv env;
    // Stored as text "2"; the checks below expect COM3 selected and portIndex 2.
    env.store("Settings", "COMPort", "2");
    int masters[3];
    char names[3][64];
    const int numbers[3] = {1, 3, 10};
    for (int i = 0; i < 3; ++i) {
        int slave = -1;
        // openpty writes the slave's device path into names[i]; the slave is closed at once while
        // the master stays open until cleanup, so the path keeps existing.
        QVERIFY(openpty(&masters[i], &slave, names[i], nullptr, nullptr) == 0);
        ::close(slave);
        // Set before initInstance, where the app looks its ports up.
        qputenv(qPrintable(QStringLiteral("RAZOZIRAZ_COM%1").arg(numbers[i])), names[i]);
    }
    // Built by hand because makeApp always calls setPorts; leaving it out makes the app find its
    // ports itself.
    auto app = std::make_unique<RazozirazApp>();
    app->setMessageBox(&env.box());
    app->setDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    QVERIFY(app->initInstance());
    QComboBox* selector = app->mainFrame()->targetBar()->portSelector();
    // Real serial ports of this machine may stand between ours.
    const QStringList ours = comboTexts(selector).filter(QRegularExpression(QStringLiteral("^COM(1|3|10)$")));
    // Same text order as in the data-driven test: COM10 before COM3.
    QCOMPARE(ours, (QStringList{"COM1", "COM10", "COM3"}));
    QCOMPARE(selector->currentText(), QStringLiteral("COM3"));
    QCOMPARE(app->mainFrame()->targetState()->target().portIndex, 2);
    // Variables removed and masters closed so later tests in the process see no extra ports.
    for (int i = 0; i < 3; ++i) {
        qunsetenv(qPrintable(QStringLiteral("RAZOZIRAZ_COM%1").arg(numbers[i])));
        ::close(masters[i]);
    }
}

void MainFrameTest::boardChangeRefillsDrivesAndRefreshes()
{
    GuiTestEnv env;
    auto app = makeApp(env);
    QVERIFY(app->initInstance());
    CMainFrame* frame = app->mainFrame();
    // Fresh settings select board 1, which offers these two drives; the first gives drive code 4.
    QCOMPARE(comboTexts(frame->targetBar()->driveSelector()),
             (QStringList{"DATAFLASH ( 1M on  DUOPAK/ARM-E)", "MultiMediaCard ( 32M or higher on PX-60 )"}));
    QCOMPARE(frame->driveCode(), 4);
    // Created after start-up so only the refresh caused by the board change is counted.
    QSignalSpy refreshed(frame->view()->workspace(), &razo::ProjectWorkspace::listRefreshed);
    // Selecting by visible name picks board 0, as the record check below shows.
    frame->targetBar()->boardSelector()->setCurrentText(QStringLiteral("Tarvi (DUOPAK/51-E)"));
    QCOMPARE(comboTexts(frame->targetBar()->driveSelector()),
             (QStringList{"RAM (512K on PX-40)", "Flash (512K on PX-40)", "MultiMediaCard ( 32M or higher on PX-60 )",
                          "EEPROM (I2C on DUOPAK/51-E)"}));
    // The refill selects its first row.
    QCOMPARE(frame->targetBar()->driveSelector()->currentText(), QStringLiteral("RAM (512K on PX-40)"));
    // The change reaches the process-wide record at once, not only at shutdown.
    QCOMPARE(appSettings().targetBoard, 0);
    QVERIFY(!frame->isArmBoard());
    // Exactly one refresh per board change.
    QCOMPARE(refreshed.count(), 1);
    // Row 3 on board 0 is EEPROM: drive code 2, and driveIndex keeps the row number 3.
    frame->targetBar()->driveSelector()->setCurrentIndex(3);
    QCOMPARE(frame->driveCode(), 2);
    QCOMPARE(frame->targetState()->target().drive, Drive::Eeprom);
    QCOMPARE(frame->targetState()->target().driveIndex, 3);
}

void MainFrameTest::boardOutOfRangeCountsAsArm()
{
    GuiTestEnv env;
    // A stored board past the selector's rows.
    env.store("Settings", "TargetBoard", "7");
    auto app = makeApp(env);
    QVERIFY(app->initInstance());
    // No row is selected, yet the frame treats the board as ARM, offers that board's two drives
    // and rewrites the record's board to 1.
    QCOMPARE(app->mainFrame()->targetBar()->boardSelector()->currentIndex(), -1);
    QVERIFY(app->mainFrame()->isArmBoard());
    QCOMPARE(app->mainFrame()->targetBar()->driveSelector()->count(), 2);
    QCOMPARE(appSettings().targetBoard, 1);
}

void MainFrameTest::selectedSizePaneFollowsSelection()
{
    GuiTestEnv env;
    // Sizes 300, 500 and 1000 bytes make the sums below easy to trace.
    const QString folder = env.makeFolder("sizes", {{"a.txt", 300}, {"b.txt", 500}, {"c.txt", 1000}});
    CMainFrame frame({}, env.settings(), env.box());
    frame.view()->loadProject(folder);
    QCOMPARE(frame.selectedSizePane()->text(), QStringLiteral("Selected Size: 0 Bytes"));
    frame.view()->workspace()->setSelectedNames({"a.txt", "b.txt"});
    // 300 + 500 = 800, still shown in bytes.
    QCOMPARE(frame.selectedSizePane()->text(), QStringLiteral("Selected Size: 800 Bytes"));
    frame.view()->workspace()->selectAll();
    // All three total 1800 bytes, shown as 1 KB: whole kilobytes, rounded down from about 1.76.
    QCOMPARE(frame.selectedSizePane()->text(), QStringLiteral("Selected Size: 1 KB"));
    // A selection made with the mouse reaches the pane as well.
    frame.view()->selectionModel()->select(frame.view()->model()->index(1, 0), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(frame.selectedSizePane()->text(), QStringLiteral("Selected Size: 500 Bytes"));
}

void MainFrameTest::ftpCommandsRunTheFtpPublisher()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("ftp", {{"index.htm", 10}, {"config.txt", 5}});
    // With this value the publish command takes the FTP branch described below.
    env.settings().publishMethod = 2;
    CMainFrame frame({}, env.settings(), env.box());
    frame.view()->loadProject(folder);
    // The FTP branch selects every file without asking and wants
    // config_ftp.txt as well; the scripted box declines to go on.
    frame.runCommand(ID_PROJECT_PUBLISH);
    // One message only, naming the missing config_ftp.txt; declining leaves no operation running.
    QCOMPARE(env.box().count(), 1);
    QVERIFY2(env.box().lastText().contains(QStringLiteral("\"config_ftp.txt\"")), qPrintable(env.box().lastText()));
    QCOMPARE(frame.view()->workspace()->selectedNames().size(), 2);
    QVERIFY(!frame.operation()->isBusy());

    frame.view()->workspace()->deselectAll();
    frame.runCommand(ID_EDIT_UPDATE_FTP);
    // With nothing selected the update stops at its first check; the text, trailing space
    // included, is matched exactly.
    QCOMPARE(env.box().lastText(), QStringLiteral("No files are selected! "));
    QVERIFY(!frame.operation()->isBusy());
}

void MainFrameTest::lockPanesFollowTheKeyboardLights()
{
    GuiTestEnv env;
    // Two keyboards' lights as the kernel lists them; a lock is on when any is lit.
    const QString leds = env.makeFolder("leds", {});
    // Creates name/brightness holding the given text; WriteOnly truncates, so a later call
    // replaces the value.
    const auto light = [&leds](const QString& name, const char* brightness) {
        QDir(leds).mkpath(name);
        QFile file(leds + '/' + name + "/brightness");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(brightness);
    };
    light("input3::capslock", "1\n");
    light("input3::numlock", "0\n");
    light("input7::numlock", "1\n");
    light("input3::scrolllock", "0\n");
    // Lit, but without a lock suffix in its name, so it must light no pane.
    light("phy0-led", "1\n");
    CMainFrame frame({}, env.settings(), env.box());
    // Reads the panes by object name in Caps, Num, Scroll order.
    const auto states = [&frame] {
        QList<bool> enabled;
        for (const char* pane : {"capPane", "numPane", "scrlPane"})
            enabled << frame.statusBar()->findChild<QLabel*>(QString::fromLatin1(pane))->isEnabled();
        return enabled;
    };
    // A folder that does not exist greys every pane rather than failing.
    frame.setLockKeyLedsFolder(env.root() + "/missing");
    frame.updateLockKeyPanes();
    QCOMPARE(states(), (QList<bool>{false, false, false})); // no lights: all greyed
    frame.setLockKeyLedsFolder(leds);
    frame.updateLockKeyPanes();
    // Num is on because input7 is lit, although input3 is not; Scroll is off.
    QCOMPARE(states(), (QList<bool>{true, true, false}));
    light("input3::capslock", "0\n");
    light("input3::scrolllock", "1\n");
    frame.updateLockKeyPanes();
    // Panes change only when updateLockKeyPanes runs again, after the files were rewritten.
    QCOMPARE(states(), (QList<bool>{false, true, true}));
}

void MainFrameTest::helpOpensTheInstalledPage()
{
    GuiTestEnv env;
    UrlCatcher catcher;
    // Routes file: URLs to the catcher so no browser starts; removed below before any check can
    // fail.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    CMainFrame frame({}, env.settings(), env.box());
    frame.action(ID_HELP_OPEN)->trigger();
    // The configuration dialog's Help button opens the same page.
    CWebServerConfigDlg dialog(env.makeFolder("help", {}), env.box());
    // Clicks every button labelled Help; the total URL count of two shows there is one.
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Help"))
            button->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls.size(), 2);
    // The page is found by its path ending, wherever the program is installed.
    QVERIFY(catcher.urls[0].toLocalFile().endsWith(QStringLiteral("/sitepackhelp/help.html")));
    QCOMPARE(catcher.urls[1], catcher.urls[0]);
}

void MainFrameTest::configurationWithoutProjectAsksForAFolder()
{
    GuiTestEnv env;
    CMainFrame frame({}, env.settings(), env.box());
    frame.action(ID_PROJECT_CONFIGURATION)->trigger();
    QCOMPARE(env.box().count(), 1);
    QCOMPARE(env.box().lastText(), QStringLiteral("Please select directory first"));
    // Reported with the error icon, not as a question or note.
    QCOMPARE(env.box().asked()[0].icon, razo::MsgIcon::Error);
}

void MainFrameTest::firstStartShowsWelcomeWithoutRecentChoice()
{
    GuiTestEnv env;
    auto app = makeApp(env);
    bool shown = false;
    // Replaces makeApp's runner so the dialog's initial state can be inspected before it is
    // cancelled.
    app->setDialogRunner([&shown](QDialog& dialog) {
        auto& welcome = dynamic_cast<WelcomeDialog&>(dialog);
        shown = true;
        // QCOMPARE and QVERIFY return from the enclosing function on failure, so they sit in a
        // void lambda while the runner itself must return an int.
        [&] {
            QCOMPARE(welcome.windowTitle(), QStringLiteral("Welcome"));
            QVERIFY(!welcome.button(WelcomeDialog::OpenRecent)->isEnabled());
            QVERIFY(welcome.button(WelcomeDialog::OpenExisting)->isChecked());
            QVERIFY(welcome.showAtStartupBox()->isChecked());
        }();
        return int(QDialog::Rejected);
    });
    QVERIFY(app->initInstance());
    QVERIFY(shown);
    // Defaults of a fresh settings file, loaded during initInstance.
    QCOMPARE(appSettings().host, QStringLiteral("192.168.0.10"));
    QCOMPARE(appSettings().targetBoard, 1);
    QVERIFY(app->mainFrame()->view()->workspace()->projectFolder().isEmpty());
    // With no project the title is the bare product name.
    QCOMPARE(app->mainFrame()->windowTitle(), QStringLiteral("Tarvimax Razoziraz"));
}

void MainFrameTest::welcomeCheckBoxIsStoredEvenOnCancel()
{
    GuiTestEnv env;
    auto app = makeApp(env);
    app->setDialogRunner([](QDialog& dialog) {
        // The box starts ticked, so one click unticks it.
        dynamic_cast<WelcomeDialog&>(dialog).showAtStartupBox()->click();
        return int(QDialog::Rejected);
    });
    QVERIFY(app->initInstance());
    // Saved as "0" although the dialog was cancelled.
    QCOMPARE(env.stored("Settings", "ShowWelcomeWindow"), QStringLiteral("0"));
}

void MainFrameTest::welcomeOpensMostRecentProject()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("last", {{"index.htm", 10}});
    env.store("Settings", "LastOpenedDir", folder);
    auto app = makeApp(env);
    app->setDialogRunner([](QDialog& dialog) {
        auto& welcome = dynamic_cast<WelcomeDialog&>(dialog);
        // Open Recent is pre-checked only when a last folder is known; otherwise the run is
        // cancelled and the folder check below fails.
        if (!welcome.button(WelcomeDialog::OpenRecent)->isChecked())
            return int(QDialog::Rejected);
        // accept sets the result to Accepted, which the runner returns as a modal run would.
        welcome.accept();
        return welcome.result();
    });
    QVERIFY(app->initInstance());
    razo::ProjectWorkspace* workspace = app->mainFrame()->view()->workspace();
    QCOMPARE(workspace->projectFolder(), folder);
    QCOMPARE(workspace->fileNames(), QStringList{"index.htm"});
    // The folder is appended directly after the product name, with no separator.
    QCOMPARE(app->mainFrame()->windowTitle(), QStringLiteral("Tarvimax Razoziraz") + folder);
    QStringList recent;
    readRecent(recent);
    QVERIFY(recent.isEmpty()); // loading the last project does not touch the recent list
}

void MainFrameTest::projectNamedAtStartOpensInsteadOfWelcome()
{
    GuiTestEnv env;
    const QString folder = env.makeFolder("named", {{"index.htm", 10}, {"logo.gif", 20}});
    auto app = makeApp(env);
    int dialogs = 0;
    app->setDialogRunner([&dialogs](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    // The trailing "/./" shows the path is cleaned: the workspace and settings report the plain
    // folder.
    app->setStartProject(folder + QStringLiteral("/./"));
    QVERIFY(app->initInstance());
    // A project given at start skips the welcome dialog entirely.
    QCOMPARE(dialogs, 0);
    razo::ProjectWorkspace* workspace = app->mainFrame()->view()->workspace();
    QCOMPARE(workspace->projectFolder(), folder);
    QCOMPARE(workspace->fileNames(), (QStringList{"index.htm", "logo.gif"}));
    // Opened as Open Project opens a folder: remembered for the next start.
    QCOMPARE(appSettings().lastOpenedDir, folder);
    QStringList recent;
    readRecent(recent);
    QCOMPARE(recent, QStringList{folder});
    QCOMPARE(env.box().count(), 0);
}

void MainFrameTest::missingStartProjectIsReportedAndWelcomeShown()
{
    GuiTestEnv env;
    auto app = makeApp(env);
    int dialogs = 0;
    app->setDialogRunner([&dialogs](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    const QString missing = env.root() + QStringLiteral("/no-such-project");
    app->setStartProject(missing);
    QVERIFY(app->initInstance());
    // One message naming the missing path, then the welcome dialog still runs once.
    QCOMPARE(env.box().count(), 1);
    QVERIFY(env.box().lastText().contains(missing));
    QCOMPARE(dialogs, 1);
    QVERIFY(app->mainFrame()->view()->workspace()->projectFolder().isEmpty());
}

void MainFrameTest::welcomeChoicesRunTheirCommands_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("call");
    QTest::newRow("create new project") << int(WelcomeDialog::CreateNew) << "new project";
    // Open Existing browses with the title "Open Folder"; each choice must reach exactly one
    // prompt.
    QTest::newRow("open an existing project") << int(WelcomeDialog::OpenExisting) << "browse Open Folder";
}

void MainFrameTest::welcomeChoicesRunTheirCommands()
{
    QFETCH(int, choice);
    QFETCH(QString, call);
    GuiTestEnv env;
    RecordingPrompts prompts;
    auto app = makeApp(env);
    app->setProjectPrompts(&prompts);
    app->setDialogRunner([choice](QDialog& dialog) {
        auto& welcome = dynamic_cast<WelcomeDialog&>(dialog);
        // The int from the data row is cast back to the dialog's choice type.
        welcome.button(WelcomeDialog::Choice(choice))->setChecked(true);
        welcome.accept();
        return welcome.result();
    });
    QVERIFY(app->initInstance());
    QCOMPARE(prompts.calls, QStringList{call});
}

void MainFrameTest::startAndEndLinesAreLoggedWhenEnabled()
{
    GuiTestEnv env;
    // Redirected before any app starts; the path is read after setFolder so it points inside the
    // temporary directory.
    ActivityLog::instance().setFolder(env.root());
    const QString logFile = QString::fromStdString(ActivityLog::instance().path());
    // The first run has logging off and must create no file; the second has it on and writes one
    // run.
    for (const char* enabled : {"0", "1"}) {
        env.store("Settings", "EnableLogging", enabled);
        env.store("Settings", "ShowWelcomeWindow", "0");
        // The port list gives COM1, which the log's port line names.
        auto app = makeApp(env, {1});
        QVERIFY(app->initInstance());
        // Window closed before exitInstance, the shutdown order every test here uses.
        app->mainFrame()->close();
        app->exitInstance(0);
        if (QByteArray(enabled) == "0")
            QVERIFY(!QFile::exists(logFile));
    }
    // Reset before reading so the singleton no longer points at a folder that goes away with env.
    ActivityLog::instance().setFolder(QString());
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    qsizetype at = 0;
    for (const char* line :
         {"</ br></ br>", "Tarvimax Razoziraz started at ", "Load configuration parameters", "Start Autoupdate thread.",
          "Set COM port: COM1", "</ br>", "Tarvimax Razoziraz finished at "}) {
        // Searching from just after the previous match checks the lines' order, not only their
        // presence.
        const qsizetype found = log.indexOf(line, at);
        QVERIFY2(found >= 0, line);
        at = found + 1;
    }
    // The run's first line opens the file; nothing comes before it.
    QVERIFY(log.indexOf("</ br></ br>") < log.indexOf("started at"));
    // A single "started at" proves the disabled run wrote nothing.
    QCOMPARE(log.count("started at"), 1);
}

void MainFrameTest::recentMenuOpensAndReordersProjects()
{
    GuiTestEnv env;
    QStringList folders;
    // Prepending leaves folders as p1, p2, R&D.
    for (const char* name : {"R&D", "p2", "p1"})
        folders.prepend(env.makeFolder(name, {{"x.txt", 1}}));
    // Added as R&D, p2, p1, so the menu lists them in the order of folders.
    for (int i = folders.size() - 1; i >= 0; --i)
        addRecent(folders[i]); // p1 ends on top
    env.store("Settings", "ShowWelcomeWindow", "0");
    auto app = makeApp(env);
    QVERIFY(app->initInstance());
    QMenu* recent = app->mainFrame()->recentMenu();
    QCOMPARE(recentFolders(recent), folders);
    QCOMPARE(recent->actions()[2]->data().toInt(), 20002);
    QVERIFY(recent->actions()[2]->text().endsWith(QStringLiteral("/R&&D"))); // shown as "R&D"

    // Opening R&D moves it to the top, and the stored list's first slot holds it at once.
    recent->actions()[2]->trigger();
    QCOMPARE(app->mainFrame()->view()->workspace()->projectFolder(), folders[2]);
    QCOMPARE(appSettings().lastOpenedDir, folders[2]);
    QCOMPARE(recentFolders(recent), (QStringList{folders[2], folders[0], folders[1]}));
    QCOMPARE(env.stored("Settings\\MRU", "ProjectPath01"), folders[2]);
}

void MainFrameTest::recentMenuDropsDeletedFolderSilently()
{
    GuiTestEnv env;
    const QString keep = env.makeFolder("keep", {});
    const QString gone = env.makeFolder("gone", {});
    // gone is added last, so it is the menu's first item, triggered below.
    addRecent(keep);
    addRecent(gone);
    QVERIFY(QDir(gone).removeRecursively());
    env.store("Settings", "ShowWelcomeWindow", "0");
    auto app = makeApp(env);
    QVERIFY(app->initInstance());
    app->mainFrame()->recentMenu()->actions()[0]->trigger();
    // The dead entry is dropped with no message, no project opens, and its stored slot is cleared.
    QCOMPARE(recentFolders(app->mainFrame()->recentMenu()), QStringList{keep});
    QCOMPARE(env.box().count(), 0);
    QVERIFY(app->mainFrame()->view()->workspace()->projectFolder().isEmpty());
    QCOMPARE(env.stored("Settings\\MRU", "ProjectPath02"), QString());
}

void MainFrameTest::shutdownStoresSelectedPort()
{
    GuiTestEnv env;
    env.store("Settings", "ShowWelcomeWindow", "0");
    // Saved value 0 starts on COM1.
    env.store("Settings", "COMPort", "0");
    auto app = makeApp(env, {1, 3, 10});
    QVERIFY(app->initInstance());
    app->mainFrame()->targetBar()->portSelector()->setCurrentText(QStringLiteral("COM10"));
    app->mainFrame()->close();
    QCOMPARE(app->exitInstance(0), 0);
    // COM10 is stored as 9, its number minus one.
    QCOMPARE(env.stored("Settings", "COMPort"), QStringLiteral("9"));
}

void MainFrameTest::failedSaveAtShutdownIsReported()
{
    GuiTestEnv env;
    env.store("Settings", "ShowWelcomeWindow", "0");
    auto app = makeApp(env, {1});
    QVERIFY(app->initInstance());
    app->mainFrame()->close();
    // The settings file can no longer be written (a folder took its place;
    // permissions would not stop root).
    const QString file = razo::SettingsStore().fileName();
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));
    // Shutdown still returns 0; the failed save only reaches the message box.
    QCOMPARE(app->exitInstance(0), 0);
    // Removed so the temporary directory can clean up normally.
    QDir(file).removeRecursively();
    QVERIFY2(env.box().lastText().startsWith(QStringLiteral("Cannot save the settings: ")),
             qPrintable(env.box().lastText()));
}

// Creates the application object the widgets need and runs every private slot.
QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
