#pragma once
// The life of the program: start-up (settings, first log lines, main
// window, update agent, recent menu, port, welcome dialog) and shutdown
// (last log lines, settings saved).
#include "platform/ui/QtMessageBox.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace razo {

class CMainFrame;
class ProjectPrompts;

class RazozirazApp {
public:
    // Shows a modal dialog and returns its result; tests answer instead.
    using DialogRunner = std::function<int(QDialog&)>;
    // Starts the update agent with the main window; empty until that feature exists.
    using UpdateAgentStarter = std::function<void(CMainFrame&)>;

    RazozirazApp();
    ~RazozirazApp();

    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    void setUpdateAgentStarter(UpdateAgentStarter starter) { m_startUpdateAgent = std::move(starter); }
    // The message box the program uses (tests answer from a script); the
    // window's own Qt box unless set.
    void setMessageBox(razo::MessageBox* box) { m_box = box; }
    // The dialogs the project commands use (tests answer from a script); the
    // view's own Qt dialogs unless set.
    void setProjectPrompts(razo::ProjectPrompts* prompts) { m_prompts = prompts; }
    // Ports the target bar offers; the serial component's list unless set.
    void setPorts(std::vector<int> ports);
    // A project folder named on the command line: opened at start-up as Open
    // Project would, in place of the welcome dialog (which still comes when
    // the folder is missing).
    void setStartProject(const QString& folder) { m_startProject = folder; }

    // Start-up; false when the main window could not be made.
    bool initInstance();
    // Shutdown; the settings are saved. Returns the exit code.
    int exitInstance(int exitCode);

    CMainFrame* mainFrame() const { return m_frame.get(); }

private:
    void createMainFrame();
    void rebuildRecentMenu();
    void runWelcome();
    bool openStartProject();

    DialogRunner m_runDialog;
    UpdateAgentStarter m_startUpdateAgent;
    std::optional<std::vector<int>> m_ports;
    QString m_startProject;
    QtMessageBox m_messageBox;
    razo::MessageBox* m_box = &m_messageBox;
    razo::ProjectPrompts* m_prompts = nullptr;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace razo
