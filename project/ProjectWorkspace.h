#pragma once
// The project view's state without any widget: the project and listed
// folders, the file list with its selection, the selected size and the
// capacity check, and the watcher that keeps the list in step with the
// folder. CSitepackView shows model() with selectionModel().
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QItemSelectionModel;
class QTimer;

namespace razo {

struct Target;
class FolderWatcher;
class ProjectFileModel;

class ProjectWorkspace : public QObject {
    Q_OBJECT
public:
    // Told each folder the user opens as the project (Open Project, New
    // Project, a recent project); the window keeps it as the setting
    // lastOpenedDir.
    using FolderOpened = std::function<void(const QString& folder)>;

    // Without a FolderOpened, opened folders are not remembered anywhere
    // (the command-line tool only loads projects).
    explicit ProjectWorkspace(QObject* parent = nullptr);
    explicit ProjectWorkspace(FolderOpened folderOpened, QObject* parent = nullptr);
    ~ProjectWorkspace() override;

    // Full path without trailing separator; empty while no project is open.
    QString projectFolder() const { return m_projectFolder; }
    // The folder whose files the list shows.
    QString listedFolder() const { return m_listedFolder; }
    // Full path of a file of the listed folder.
    QString filePath(const QString& name) const;

    // Makes `folder` the project without asking: both folders set, the
    // folder watched, the list refreshed. Settings and recent list untouched.
    void loadProject(const QString& folder);
    // The folder chosen in Open Project's browser: as loadProject, then
    // FolderOpened and the top of the recent-project list.
    void openChosenFolder(const QString& chosen);
    // A project made by New Project: as loadProject, then FolderOpened.
    void openCreatedProject(const QString& folder);
    // A recent-project command: an existing folder opens as with Open
    // Project; a missing one is dropped from the recent list silently.
    void openRecentProject(const QString& folder);
    // Where Open Project's browser starts: "Examples" in the program folder
    // when it exists, else the program folder.
    static QString browseStartFolder();

    // Rebuilds the list from listedFolder (clearing the selection) and
    // announces the caption "Tarvimax Razoziraz" + listedFolder.
    void refreshList();
    // With the 8051 board only the project root is listed (its disk image
    // is built from the root); the next refresh goes back there.
    void setRootOnly(bool rootOnly) { m_rootOnly = rootOnly; }
    QString caption() const;

    ProjectFileModel* model() const { return m_model; }
    QItemSelectionModel* selectionModel() const { return m_selection; }
    QStringList fileNames() const;
    // Selected rows and names, in list order.
    QList<int> selectedRows() const;
    QStringList selectedNames() const;
    // Selects exactly the items with these names (others are deselected).
    void setSelectedNames(const QStringList& names);
    void selectAll();
    void deselectAll();

    // Total size in bytes of the selected items (32-bit count).
    quint32 selectedSize() const;
    // "Selected Size: ... Bytes" / "Selected Size: ... KB".
    QString selectedSizeText() const;
    // Whether the selection fits on the target's disk of `diskSizeKb`.
    bool selectionFits(const Target& target, int diskSizeKb) const;

    // The watcher itself, for callers that need to know what is watched.
    FolderWatcher* watcher() const { return m_watcher; }

signals:
    // The main window caption to show.
    void captionChanged(const QString& caption);
    // The list was rebuilt.
    void listRefreshed();

private:
    void setFolders(const QString& folder);
    void scheduleRefresh();

    FolderOpened m_folderOpened;
    QString m_projectFolder;
    QString m_listedFolder;
    bool m_rootOnly = false;
    ProjectFileModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    FolderWatcher* m_watcher = nullptr;
    QTimer* m_refreshTimer = nullptr;
};

} // namespace razo
