/*
 * A list view wired to a ProjectWorkspace: it shows the workspace's model with its selection model
 * and draws icons through FileIconDelegate. Double clicks, renames and menu commands go to a
 * ProjectCommands object, which gets its dialogs and program starter from setServices or, by
 * default, from the view's own QtProjectPrompts and DesktopLauncher. Caption changes go to the
 * top-level window's title. Selection changes and list rebuilds both raise
 * selectionSizeMayHaveChanged.
 */
#include "project/ui/CSitepackView.h"

#include "config/ui/CWebServerConfigDlg.h"
#include "core/AppSettings.h"
#include "platform/MessageBox.h"
#include "project/ProjectCommands.h"
#include "project/ProjectFileModel.h"
#include "project/ProjectWorkspace.h"
#include "project/ui/DesktopLauncher.h"
#include "project/ui/FileIconDelegate.h"
#include "project/ui/QtProjectPrompts.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace razo {

// The lambda holds settings by reference, so AppSettings must outlive the workspace; the workspace
// is a child of the view and is deleted with it.
CSitepackView::CSitepackView(const OperationState& operation, AppSettings& settings, MessageBox& box, QWidget* parent)
    : QListView(parent),
      m_operation(operation),
      m_settings(settings),
      m_box(box),
      m_workspace(
          new razo::ProjectWorkspace([&settings](const QString& folder) { settings.lastOpenedDir = folder; }, this)),
      m_ownPrompts(std::make_unique<QtProjectPrompts>(this)),
      m_ownLauncher(std::make_unique<DesktopLauncher>())
{
    setObjectName(QStringLiteral("sitepackView"));
    setModel(m_workspace->model());
    // Comes after setModel, which installs a selection model of its own; sharing the workspace's
    // means its selection calls and the user's clicks act on one selection.
    setSelectionModel(m_workspace->selectionModel());
    setItemDelegate(new FileIconDelegate(this));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CSitepackView::selectionSizeMayHaveChanged);

    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // In-place editing starts only through beginRename, never from clicks or keys.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));

    connect(m_workspace, &razo::ProjectWorkspace::captionChanged, this,
            [this](const QString& caption) { window()->setWindowTitle(caption); });
    connect(m_workspace, &razo::ProjectWorkspace::listRefreshed, this, &CSitepackView::selectionSizeMayHaveChanged);
    // m_commands is read at click time, not at connect time, so commands replaced by setServices
    // receive later double clicks.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { m_commands->openItem(); });
    // Creates the first ProjectCommands inside the constructor, so commands() and the double-click
    // handler never meet a null pointer.
    setServices(nullptr, nullptr);
}

CSitepackView::~CSitepackView() = default;

void CSitepackView::setServices(razo::ProjectPrompts* prompts, razo::ProgramLauncher* launcher)
{
    // Each call replaces the ProjectCommands and destroys the old one, so a reference taken from
    // commands() before then refers to the destroyed object; prompts and a launcher passed in must
    // outlive the commands.
    m_commands = std::make_unique<razo::ProjectCommands>(*m_workspace, m_operation, prompts ? *prompts : *m_ownPrompts,
                                                         launcher ? *launcher : *m_ownLauncher, m_settings, m_box);
}

void CSitepackView::setContextMenu(QMenu* menu, std::function<void()> beforeShow)
{
    m_contextMenu = menu;
    m_beforeContextMenu = std::move(beforeShow);
}

void CSitepackView::refreshList() { m_workspace->refreshList(); }
QString CSitepackView::selectedSizeText() const { return m_workspace->selectedSizeText(); }
void CSitepackView::openRecent(const QString& folder) { m_workspace->openRecentProject(folder); }
void CSitepackView::loadProject(const QString& folder) { m_workspace->loadProject(folder); }

void CSitepackView::configuration()
{
    const QString folder = m_workspace->projectFolder();
    if (folder.isEmpty()) {
        m_box.show(QStringLiteral("Please select directory first"), razo::MsgButtons::Ok, razo::MsgIcon::Error);
        return;
    }
    CWebServerConfigDlg dialog(folder, m_box, window());
    // Only an accepted dialog re-lists the folder.
    if (dialog.exec() == QDialog::Accepted)
        refreshList();
}

void CSitepackView::beginRename(int row)
{
    const QModelIndex index = model()->index(row, 0);
    // A row outside the model gives an invalid index, and nothing happens.
    if (!index.isValid())
        return;
    // edit() called directly opens the editor even with NoEditTriggers; making the row current
    // first keeps keyboard focus on it.
    setCurrentIndex(index);
    edit(index);
}

void CSitepackView::mousePressEvent(QMouseEvent* event)
{
    // A right click on an item neither selects it nor changes the selection;
    // the context menu follows on its own.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void CSitepackView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_contextMenu)
        return;
    // The hook runs before every showing, so the items reflect the selection at that moment.
    if (m_beforeContextMenu)
        m_beforeContextMenu();
    // exec blocks until the menu closes.
    m_contextMenu->exec(event->globalPos());
}

} // namespace razo
