/*
 * Keeps the project folder and the listed folder, fills the file model from a listing of the
 * listed folder, and tracks the selection through a selection model that the view shares. Each of
 * the three open functions normalizes the folder, refreshes the list and watches the folder;
 * chosen and created folders are also reported to FolderOpened, and chosen ones go to the recent
 * list. Watcher signals start a single-shot timer, so a burst of folder events becomes one
 * refreshList after the delay. Selected sizes are read from the files on disk each time they are
 * asked for.
 */
#include "project/ProjectWorkspace.h"

#include "core/RecentProjects.h"
#include "core/Target.h"
#include "platform/AppTitle.h"
#include "platform/ProgramFolder.h"
#include "project/FolderListing.h"
#include "project/FolderWatcher.h"
#include "project/ProjectFileModel.h"
#include "project/ProjectNames.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTimer>

namespace razo {

namespace {

// Changes come in bursts (a copy, a publish); one refresh shortly after the
// first change of a burst, and another for whatever follows it, keeps the
// list current without listing the folder for every single event.
constexpr int refreshDelayMs = 30;

} // namespace

ProjectWorkspace::ProjectWorkspace(QObject* parent) : ProjectWorkspace(FolderOpened(), parent) {}

// m_selection is built on m_model, which works because m_model is declared, and so initialized,
// before it.
ProjectWorkspace::ProjectWorkspace(FolderOpened folderOpened, QObject* parent)
    : QObject(parent),
      m_folderOpened(std::move(folderOpened)),
      m_model(new ProjectFileModel(this)),
      m_selection(new QItemSelectionModel(m_model, this)),
      m_watcher(new FolderWatcher(this)),
      m_refreshTimer(new QTimer(this))
{
    // One timeout per start; scheduleRefresh starts it again only when it is idle.
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(refreshDelayMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &ProjectWorkspace::refreshList);
    connect(m_watcher, &FolderWatcher::folderChanged, this, &ProjectWorkspace::scheduleRefresh);
}

ProjectWorkspace::~ProjectWorkspace() = default;

QString ProjectWorkspace::filePath(const QString& name) const { return ProjectNames::childPath(m_listedFolder, name); }

void ProjectWorkspace::setFolders(const QString& folder)
{
    // Both folders start out equal, with trailing slashes removed, e.g. "/site/" becomes "/site".
    m_projectFolder = ProjectNames::normalizedFolder(folder);
    m_listedFolder = m_projectFolder;
}

void ProjectWorkspace::loadProject(const QString& folder)
{
    setFolders(folder);
    m_watcher->watchFolder(m_projectFolder);
    refreshList();
}

void ProjectWorkspace::openChosenFolder(const QString& chosen)
{
    setFolders(chosen);
    refreshList();
    // Without a callback the folder is opened but not remembered.
    if (m_folderOpened)
        m_folderOpened(m_projectFolder);
    m_watcher->watchFolder(m_projectFolder);
    addRecent(m_projectFolder);
}

void ProjectWorkspace::openCreatedProject(const QString& folder)
{
    setFolders(folder);
    refreshList();
    if (m_folderOpened)
        m_folderOpened(m_projectFolder);
    m_watcher->watchFolder(m_projectFolder);
}

void ProjectWorkspace::openRecentProject(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // A path that no longer names a folder, because it was deleted or is now a file, is removed
    // from the recent list instead of opened.
    if (QFileInfo(folder).isDir())
        openChosenFolder(folder);
    else
        removeRecent(folder);
}

QString ProjectWorkspace::browseStartFolder()
{
    const QString examples = ProjectNames::childPath(programFolder(), QStringLiteral("Examples"));
    // Both candidates come from programFolder(), and childPath keeps the root from doubling its
    // separator.
    return QFileInfo(examples).isDir() ? examples : programFolder();
}

void ProjectWorkspace::refreshList()
{
    // A pending timed refresh is dropped because this call already reads the folder's current
    // state.
    m_refreshTimer->stop();
    // In root-only mode any listed folder other than the project folder, compared
    // case-insensitively, is reset to the project folder before listing.
    if (m_rootOnly && m_listedFolder.compare(m_projectFolder, Qt::CaseInsensitive) != 0)
        m_listedFolder = m_projectFolder;
    emit captionChanged(caption());
    // setFiles resets the model, which also clears the shared selection.
    m_model->setFiles(m_listedFolder, listProjectFiles(m_listedFolder));
    emit listRefreshed();
}

QString ProjectWorkspace::caption() const { return QString::fromLatin1(kAppTitle) + m_listedFolder; }

QStringList ProjectWorkspace::fileNames() const { return m_model->names(); }

QList<int> ProjectWorkspace::selectedRows() const
{
    QList<int> rows;
    // Every row is visited in order, so the rows come out ascending.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_selection->isRowSelected(row))
            rows << row;
    return rows;
}

QStringList ProjectWorkspace::selectedNames() const
{
    QStringList names;
    const QStringList all = m_model->names();
    for (int row : selectedRows())
        names << all[row];
    return names;
}

void ProjectWorkspace::setSelectedNames(const QStringList& names)
{
    QItemSelection selection;
    const QStringList all = m_model->names();
    for (int row = 0; row < all.size(); ++row) {
        // Exact, case-sensitive match against the current names; a name not in the list is
        // ignored.
        if (!names.contains(all[row]))
            continue;
        const QModelIndex index = m_model->index(row);
        selection.select(index, index);
    }
    // ClearAndSelect replaces the whole selection in one step, so an empty or unmatched list just
    // clears it.
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ProjectWorkspace::selectAll()
{
    if (m_model->rowCount() == 0)
        return;
    // One range from the first to the last row; Select adds to the selection rather than replacing
    // it.
    const QItemSelection all(m_model->index(0), m_model->index(m_model->rowCount() - 1));
    m_selection->select(all, QItemSelectionModel::Select);
}

void ProjectWorkspace::deselectAll() { m_selection->clearSelection(); }

quint32 ProjectWorkspace::selectedSize() const
{
    quint32 total = 0;
    for (const QString& name : selectedNames())
        total += entrySize(filePath(name));
    return total;
}

QString ProjectWorkspace::selectedSizeText() const { return razo::selectedSizeText(selectedSize()); }

bool ProjectWorkspace::selectionFits(const Target& target, int diskSizeKb) const
{
    return target.fits(selectedSize(), diskSizeKb);
}

void ProjectWorkspace::scheduleRefresh()
{
    // A running timer is left alone rather than restarted, so steady events still get a refresh
    // every 30 ms instead of being postponed while they last.
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
}

} // namespace razo
