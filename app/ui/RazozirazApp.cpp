/*
 * Runs the program's start and end. initInstance loads the settings, writes the opening log lines,
 * builds the main window, starts the update agent when a starter was set, installs the recent-menu
 * hook and sets the stored COM port. It then opens the command-line project or offers the welcome
 * dialog. exitInstance writes the closing log lines and saves the settings. The main window's
 * signal handlers write the board and port back into the same AppSettings that initInstance and
 * runWelcome read. Every dialog goes through m_runDialog, so tests can answer in place of a user.
 */
#include "app/ui/RazozirazApp.h"

#include "app/ui/CMainFrame.h"
#include "app/ui/WelcomeDialog.h"
#include "core/ActivityLog.h"
#include "core/AppConstants.h"
#include "core/AppSettings.h"
#include "core/RecentProjects.h"
#include "core/TargetSelectors.h"
#include "core/TargetState.h"
#include "project/ProjectCommands.h"
#include "project/ProjectWorkspace.h"
#include "project/ui/CSitepackView.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <ctime>

namespace razo {

namespace {

// Local time of the run, formatted with kRunTimeFormat for the start and finish log lines.
std::string now()
{
    char stamp[64] = {};
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(stamp, sizeof stamp, razo::kRunTimeFormat, &local);
    return stamp;
}

} // namespace

// By default a dialog runs modally and its exec() result is returned.
RazozirazApp::RazozirazApp() : m_runDialog([](QDialog& dialog) { return dialog.exec(); }) {}

// The hook installed in initInstance captures this, so it is cleared before the object goes.
RazozirazApp::~RazozirazApp() { setRecentMenuHook({}); }

// Once set, even to an empty list, these ports replace the detected ones in createMainFrame.
void RazozirazApp::setPorts(std::vector<int> ports) { m_ports = std::move(ports); }

bool RazozirazApp::initInstance()
{
    // Loaded first because the frame, the port and the welcome choice below all read
    // appSettings().
    loadSettings();
    logBlack("</ br></ br>");
    logGreen("%s started at %s", razo::kAppTitle, now().c_str());
    logBlack("Load configuration parameters");

    createMainFrame();
    if (!m_frame)
        return false;
    m_frame->setWindowTitle(QString::fromLatin1(razo::kAppTitle));
    m_frame->show();

    logBlack("Start Autoupdate thread.");
    if (m_startUpdateAgent)
        m_startUpdateAgent(*m_frame);

    // Installed before the first rebuild, so later changes to the recent list reach the menu
    // through the hook.
    setRecentMenuHook([this] { rebuildRecentMenu(); });
    rebuildRecentMenu();

    // The stored value is a zero-based index: comPort 0 is logged as COM1.
    logBlack("Set COM port: COM%d", appSettings().comPort + 1);
    m_frame->setComPort(appSettings().comPort);
    // openStartProject runs only when a folder was named. If it fails, the welcome dialog can
    // still come, as long as showWelcomeWindow is set.
    const bool opened = !m_startProject.isEmpty() && openStartProject();
    if (!opened && appSettings().showWelcomeWindow)
        runWelcome();
    return true;
}

void RazozirazApp::createMainFrame()
{
    AppSettings& settings = appSettings();
    // An explicit port list, even an empty one, wins over TargetSelectors::presentPorts().
    m_frame = std::make_unique<CMainFrame>(m_ports ? *m_ports : TargetSelectors::presentPorts(), settings, *m_box);
    m_messageBox.setOwner(m_frame.get());
    if (m_prompts)
        m_frame->view()->setServices(m_prompts, nullptr);
    // The board-change reaction ran while the window was made: a stored board
    // outside the list counts as the ARM board from now on.
    settings.targetBoard = static_cast<int>(m_frame->targetState()->target().board);
    // With the frame as context object, both connections end when the frame is destroyed.
    QObject::connect(m_frame.get(), &CMainFrame::boardChanged, m_frame.get(),
                     [&settings](Board board) { settings.targetBoard = static_cast<int>(board); });
    QObject::connect(m_frame.get(), &CMainFrame::closingWithPort, m_frame.get(),
                     [&settings](int index) { settings.comPort = index; });
}

void RazozirazApp::rebuildRecentMenu()
{
    // Does nothing while there is no main window.
    if (!m_frame)
        return;
    QStringList folders;
    readRecent(folders);
    m_frame->rebuildRecentMenu(folders);
}

void RazozirazApp::runWelcome()
{
    AppSettings& settings = appSettings();
    // Open Recent is offered only when lastOpenedDir is non-empty. Each click on the check box
    // saves the settings at once, whatever button later ends the dialog.
    WelcomeDialog dialog(
        !settings.lastOpenedDir.isEmpty(), settings.showWelcomeWindow != 0,
        [this, &settings](bool show) {
            settings.showWelcomeWindow = show ? 1 : 0;
            saveSettingsOrWarn(settings, *m_box);
        },
        m_frame.get());
    CSitepackView* view = m_frame->view();
    // Cancel, or a frame without a view, opens nothing.
    if (m_runDialog(dialog) != QDialog::Accepted || !view)
        return;
    switch (dialog.choice()) {
    case WelcomeDialog::CreateNew:
        logBlack("Create new project");
        view->commands().newProject();
        break;
    case WelcomeDialog::OpenExisting:
        logBlack("Open existing project");
        view->commands().openProject();
        break;
    case WelcomeDialog::OpenRecent:
        logBlack("Load project: %s", settings.lastOpenedDir.toLocal8Bit().constData());
        view->loadProject(settings.lastOpenedDir);
        break;
    }
}

// False when there is no view, or when the folder is not a directory (an error box is shown
// first). Otherwise the path is made absolute and cleaned: "a/../site" run from /work becomes
// /work/site.
bool RazozirazApp::openStartProject()
{
    CSitepackView* view = m_frame->view();
    if (!view)
        return false;
    const QFileInfo folder(m_startProject);
    if (!folder.isDir()) {
        m_box->show(QStringLiteral("The project folder %1 does not exist.").arg(m_startProject), MsgButtons::Ok,
                    MsgIcon::Error);
        return false;
    }
    const QString path = QDir::cleanPath(folder.absoluteFilePath());
    logBlack("Load project: %s", path.toLocal8Bit().constData());
    view->workspace()->openChosenFolder(path);
    return true;
}

int RazozirazApp::exitInstance(int exitCode)
{
    logBlack("</ br>");
    logGreen("%s finished at %s", razo::kAppTitle, now().c_str());
    // At shutdown too: the choices of this run would be lost without a word.
    saveSettingsOrWarn(appSettings(), *m_box);
    // The exit code passes through unchanged.
    return exitCode;
}

} // namespace razo
