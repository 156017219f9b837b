#pragma once
// The commands that change the project folder from inside the program:
// New Project, Open Project, New (file), Add Files to Project, Rename,
// Delete, Make File(s) Hidden and opening a file (double-click). They act on
// the workspace's listed folder and selection, ask through the message box
// and ProjectPrompts they are given, and start programs through
// ProgramLauncher. While a
// board operation runs (the busy flag) the commands that change the project
// do nothing, however they are reached (menu, toolbar or keyboard).
#include <QString>

namespace razo {

struct AppSettings;
class MessageBox;
class OperationState;
class ProgramLauncher;
class ProjectPrompts;
class ProjectWorkspace;

class ProjectCommands {
public:
    // Installs finishRename() as the model's rename handler.
    // The file commands do nothing while `operation` is busy. Opening a page
    // reads the editor choice from `settings`; messages go to `box`.
    ProjectCommands(ProjectWorkspace& workspace, const OperationState& operation, ProjectPrompts& prompts,
                    ProgramLauncher& launcher, const AppSettings& settings, MessageBox& box);
    ~ProjectCommands();

    void newProject();
    void openProject();
    void newFile();
    void addFiles();
    // Starts in-place editing when exactly one item is selected.
    void renameFile();
    // End of the in-place edit of `row`: moves the file; true accepts the name.
    bool finishRename(int row, const QString& newName);
    void deleteSelected();
    void hideSelected();
    // Double-click: opens the one selected item.
    void openItem();

private:
    void addOneFile(const QString& source);
    // Without an open project: says so and returns false.
    bool haveProject();

    ProjectWorkspace& m_workspace;
    const OperationState& m_operation;
    ProjectPrompts& m_prompts;
    ProgramLauncher& m_launcher;
    const AppSettings& m_settings;
    MessageBox& m_box;
};

} // namespace razo
