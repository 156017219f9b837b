/*
 * Carries out the project list's file commands on the folder that ProjectWorkspace lists. Most
 * commands return at once while the busy flag is set. They ask through ProjectPrompts or
 * MessageBox, change the disk with the FolderTree, FileReplace and file-attribute helpers, and
 * then refresh or edit the workspace model. Renaming is split in two: renameFile only starts the
 * model's in-place edit. The model later calls finishRename through the handler the constructor
 * installs, and its answer decides whether the new name is kept.
 */
#include "project/ProjectCommands.h"

#include "core/ActivityLog.h"
#include "core/OperationState.h"
#include "platform/ErrorText.h"
#include "platform/FileAttributes.h"
#include "platform/FileNames.h"
#include "platform/MessageBox.h"
#include "project/FileListCheck.h"
#include "project/FileOpener.h"
#include "project/FileReplace.h"
#include "project/FolderTree.h"
#include "project/NewProjectController.h"
#include "project/ProjectFileModel.h"
#include "project/ProjectNames.h"
#include "project/ProjectPrompts.h"
#include "project/ProjectTexts.h"
#include "project/ProjectWorkspace.h"

#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace razo {

namespace {

// Creates (or empties) a file; read-only files are refused as Windows does,
// also when we run as root. Not blocking: a named pipe of that name would
// otherwise wait for a reader.
bool createEmptyFile(const QString& path)
{
    // The read-only test comes before open, so a process that open would let through is still
    // refused; attributes that cannot be read do not block the attempt.
    const FileAttributes attributes = readFileAttributes(path);
    if (!attributes.cannotRead && attributes.readOnly)
        return false;
    // O_TRUNC empties an existing file, which newFile has already confirmed with the user.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK,
                          0666);
    if (fd < 0)
        return false;
    return ::close(fd) == 0;
}

} // namespace

ProjectCommands::ProjectCommands(ProjectWorkspace& workspace, const OperationState& operation, ProjectPrompts& prompts,
                                 ProgramLauncher& launcher, const AppSettings& settings, MessageBox& box)
    : m_workspace(workspace),
      m_operation(operation),
      m_prompts(prompts),
      m_launcher(launcher),
      m_settings(settings),
      m_box(box)
{
    // The lambda captures this; the destructor clears the handler so the model never calls into a
    // destroyed object.
    m_workspace.model()->setRenameHandler([this](int row, const QString& name) { return finishRename(row, name); });
}

ProjectCommands::~ProjectCommands() { m_workspace.model()->setRenameHandler({}); }

// Without an open project the listed folder is empty, and a path built on
// it would point into the file-system root.
bool ProjectCommands::haveProject()
{
    if (!m_workspace.listedFolder().isEmpty())
        return true;
    m_box.show(ProjectTexts::noProjectOpen, MsgButtons::Ok, MsgIcon::Error);
    return false;
}

void ProjectCommands::newProject()
{
    if (m_operation.isBusy())
        return;
    // A new controller per dialog, so its destination history is read fresh each time.
    NewProjectController controller(m_box);
    if (!m_prompts.runNewProjectDialog(controller))
        return;
    const QString created = controller.createdProject();
    // createdProject is empty when the template was missing; the folder check also skips a project
    // that no longer exists.
    if (!created.isEmpty() && QFileInfo(created).isDir())
        m_workspace.openCreatedProject(created);
}

void ProjectCommands::openProject()
{
    if (m_operation.isBusy())
        return;
    const std::optional<QString> chosen = m_prompts.browseFolder(ProjectTexts::openFolderTitle,
                                                                 ProjectWorkspace::browseStartFolder());
    if (!chosen || chosen->isEmpty())
        return;
    m_workspace.openChosenFolder(*chosen);
}

void ProjectCommands::newFile()
{
    if (m_operation.isBusy())
        return;
    if (!haveProject())
        return;
    const QString folder = m_workspace.listedFolder();
    const std::optional<NewFileRequest> request = m_prompts.askNewFile(folder);
    if (!request)
        return;
    QString name = ProjectNames::newFileName(request->name, request->typeIndex);
    // Names compare without regard to case: an existing "Index.html" is the
    // file that "index.html" would replace.
    const QString existing = findNameNoCase(folder, name);
    if (!existing.isEmpty()) {
        if (m_box.show(ProjectTexts::fileExistsOverwrite, MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
            return;
        // Reusing the existing spelling empties that file instead of creating a second name that
        // differs only in case.
        name = existing;
    }
    if (!createEmptyFile(ProjectNames::childPath(folder, name))) {
        m_box.show(ProjectTexts::cannotCreateFile, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    m_workspace.refreshList();
}

void ProjectCommands::addFiles()
{
    if (m_operation.isBusy())
        return;
    if (!haveProject())
        return;
    const QStringList files = m_prompts.askFilesToAdd(m_workspace.projectFolder(), ProjectTexts::addFilesFilter);
    if (files.isEmpty())
        return;
    for (const QString& file : files)
        addOneFile(file);
    // One refresh after all files, even when some of them were refused.
    m_workspace.refreshList();
}

void ProjectCommands::addOneFile(const QString& source)
{
    const QString project = m_workspace.projectFolder();
    const QString sourceFolder = QFileInfo(source).absolutePath();
    // Already in the project (or below it): nothing to add. A sibling folder
    // whose name merely starts like the project's is not inside it.
    if (sourceFolder == project || sourceFolder.startsWith(ProjectNames::childPath(project, QString())))
        return;
    const QString folder = m_workspace.listedFolder();
    const QString name = QFileInfo(source).fileName();
    const QString target = ProjectNames::childPath(folder, name);
    // A case-insensitive match counts as EEXIST without trying the copy, so the overwrite question
    // also covers "Photo.JPG" when "photo.jpg" is added.
    const QString existing = findNameNoCase(folder, name);
    const std::error_code error = existing.isEmpty() ? copyFileNoOverwrite(source, target)
                                                     : std::make_error_code(std::errc::file_exists);
    if (!error)
        return;
    if (error != std::errc::file_exists) {
        m_box.show(ProjectTexts::cannotCopyFile.arg(source, target), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (m_box.show(ProjectTexts::addOverwrite, MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    const QString old = ProjectNames::childPath(folder, existing);
    // A non-zero error_code means failure; on success the copy is stored under the added file's
    // spelling in place of the old file.
    if (replaceFileWithCopy(source, target, old))
        m_box.show(ProjectTexts::cannotCopyFile.arg(source, target), MsgButtons::Ok, MsgIcon::Warning);
}

void ProjectCommands::renameFile()
{
    if (m_operation.isBusy())
        return;
    const QList<int> rows = m_workspace.selectedRows();
    // Rename starts only with exactly one selected row in a non-empty list.
    if (m_workspace.model()->rowCount() > 0 && rows.size() == 1)
        m_prompts.beginRename(rows.first());
}

bool ProjectCommands::finishRename(int row, const QString& newName)
{
    const QStringList names = m_workspace.fileNames();
    // The row indexes the workspace's name list; an empty name or a row out of range is refused
    // without touching the disk.
    if (newName.isEmpty() || row < 0 || row >= names.size())
        return false;
    const QString source = m_workspace.filePath(names[row]);
    const QString target = m_workspace.filePath(newName);
    const std::error_code error = moveFileNoReplace(source, target);
    if (!error)
        return true;
    const QString text = ProjectTexts::cannotRename.arg(errorText(error), source, target);
    // The same text goes to the activity log and to the message box.
    logRed("%s", text.toLocal8Bit().constData());
    m_box.show(text, MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

void ProjectCommands::deleteSelected()
{
    if (m_operation.isBusy())
        return;
    QList<int> rows = m_workspace.selectedRows();
    // From the last, so that removing an item does not move the ones still due.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QString path = m_workspace.model()->filePath(*it);
        const FileAttributes attributes = readFileAttributes(path);
        // Entries whose attributes cannot be read are handed to deleteFolderTree, which removes
        // them as whatever they turn out to be on disk.
        if (attributes.cannotRead || attributes.directory)
            deleteFolderTree(path);
        else if (!attributes.readOnly)
            ::unlink(QFile::encodeName(path).constData());
        // A file that stays (read-only, in use) comes back with the next refresh.
        m_workspace.model()->removeRows(*it, 1);
    }
}

void ProjectCommands::hideSelected()
{
    if (m_operation.isBusy())
        return;
    // A non-empty text from missingFilesText is shown instead, and no file is changed.
    if (const QString missing = missingFilesText(m_workspace); !missing.isEmpty()) {
        m_box.show(missing);
        return;
    }
    const QStringList names = m_workspace.selectedNames();
    for (const QString& name : names) {
        const QString path = m_workspace.filePath(name);
        // Each failure is shown on its own with its error number, and the loop goes on with the
        // next name.
        if (const std::error_code error = setHiddenOnly(path))
            m_box.show(ProjectTexts::cannotSetAttributes.arg(path, QString::number(error.value())));
    }
}

void ProjectCommands::openItem()
{
    const QList<int> rows = m_workspace.selectedRows();
    // Two or more selected items are refused with a message; with none selected nothing happens.
    if (rows.size() > 1) {
        m_box.show(ProjectTexts::selectOneItem);
        return;
    }
    if (rows.isEmpty())
        return;
    const int row = rows.first();
    const QString path = m_workspace.model()->filePath(row);
    m_workspace.selectionModel()->select(m_workspace.model()->index(row), QItemSelectionModel::Deselect);
    FileOpener(m_launcher, m_settings, m_box).open(path, m_workspace.listedFolder());
}

} // namespace razo
