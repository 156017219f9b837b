#pragma once
// The project file list: the project workspace's files in list arrangement
// with the system's icons, several selected at once, names edited in place.
// Commands go to ProjectCommands; this class only shows and forwards.
#include <QListView>

#include <functional>
#include <memory>

class QMenu;

namespace razo {

struct AppSettings;
class MessageBox;
class OperationState;
class ProgramLauncher;
class ProjectCommands;
class ProjectPrompts;
class ProjectWorkspace;

class CSitepackView : public QListView {
    Q_OBJECT
public:
    // The file commands are refused while `operation` is busy. An opened
    // project is kept as settings.lastOpenedDir and the editor choice read
    // from there; messages go to `box`.
    CSitepackView(const OperationState& operation, AppSettings& settings, MessageBox& box, QWidget* parent = nullptr);
    ~CSitepackView() override;

    razo::ProjectWorkspace* workspace() const { return m_workspace; }
    razo::ProjectCommands& commands() const { return *m_commands; }
    // Replaces the dialogs and the program starter the commands use (tests
    // answer from a script); nullptr keeps the window's own.
    void setServices(razo::ProjectPrompts* prompts, razo::ProgramLauncher* launcher);

    // The menu shown on a context-menu request (the main window's Edit menu),
    // and what to run before it shows (greying its items).
    void setContextMenu(QMenu* menu, std::function<void()> beforeShow);

    void refreshList();
    QString selectedSizeText() const;

    // Command handlers.
    void openRecent(const QString& folder);
    void loadProject(const QString& folder);
    void configuration();
    // Starts in-place editing of a row's name.
    void beginRename(int row);

signals:
    // The selection or the list changed: the selected-size pane needs an update.
    void selectionSizeMayHaveChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const OperationState& m_operation;
    AppSettings& m_settings;
    MessageBox& m_box;
    razo::ProjectWorkspace* m_workspace = nullptr;
    std::unique_ptr<razo::ProjectPrompts> m_ownPrompts;
    std::unique_ptr<razo::ProgramLauncher> m_ownLauncher;
    std::unique_ptr<razo::ProjectCommands> m_commands;
    QMenu* m_contextMenu = nullptr;
    std::function<void()> m_beforeContextMenu;
};

} // namespace razo
