#include "project/NewProjectController.h"

#include "core/RecentProjects.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "project/FolderTree.h"
#include "project/ProjectNames.h"
#include "project/ProjectTexts.h"
#include "project/ProjectWorkspace.h"

#include <QDir>
#include <QFileInfo>

namespace razo {

NewProjectController::NewProjectController(MessageBox& box) : m_box(box) { readDestinations(m_destinations); }

QString NewProjectController::initialProjectName() const { return ProjectTexts::defaultProjectName; }

QString NewProjectController::initialDestination() const { return m_destinations.value(0); }

QString NewProjectController::browseStartFolder(const QString& destinationText) const
{
    if (!destinationText.isEmpty() && QFileInfo(destinationText).isDir())
        return destinationText;
    return ProjectWorkspace::browseStartFolder();
}

QString NewProjectController::templateFolder()
{
    // Started from its own folder the program finds the template there; an
    // installed program, started from anywhere, keeps it with its data.
    const QString here = QDir::currentPath() + QStringLiteral("/Templates/Simple");
    const QString installed = programFolder() + QStringLiteral("/Templates/Simple");
    return !QFileInfo(here).isDir() && QFileInfo(installed).isDir() ? installed : here;
}

NewProjectController::Outcome NewProjectController::create(const QString& destinationText, const QString& projectName)
{
    const QString destination = ProjectNames::dropOneTrailingSeparator(destinationText);
    // Without a destination the project would land in the file-system root.
    if (destination.trimmed().isEmpty()) {
        m_box.show(ProjectTexts::noDestination, MsgButtons::Ok, MsgIcon::Warning);
        return Outcome::KeepOpen;
    }
    // Recorded before the name is checked: a refused attempt keeps it too.
    addDestination(destination);
    readDestinations(m_destinations);

    if (!ProjectNames::isValidProjectName(projectName)) {
        m_box.show(ProjectTexts::invalidProjectName);
        return Outcome::KeepOpen;
    }

    const QString project = ProjectNames::childPath(destination, projectName);
    // A folder that cannot be made would leave the dialog closed with
    // nothing created and nothing said; the user gets to pick another place.
    if (!QFileInfo(project).isDir() && createFolderPath(project) != CreateFolderResult::Exists) {
        m_box.show(ProjectTexts::cannotCreateProjectFolder.arg(project), MsgButtons::Ok, MsgIcon::Warning);
        return Outcome::KeepOpen;
    }

    const QString source = templateFolder();
    if (QFileInfo(source).isDir()) {
        // The copy's outcome is not reported: whatever arrived is the project.
        CopyFolderTree(source, project);
        m_createdProject = project;
    } else {
        m_box.show(ProjectTexts::templateMissing.arg(source));
        m_createdProject.clear();
    }
    return Outcome::Close;
}

} // namespace razo
