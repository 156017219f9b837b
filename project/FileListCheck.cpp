/*
 * The file names are checked before the selected rows, so an empty list is reported as empty
 * rather than as having nothing selected.
 */
#include "project/FileListCheck.h"

#include "project/ProjectTexts.h"
#include "project/ProjectWorkspace.h"

namespace razo {

QString missingFilesText(const ProjectWorkspace& workspace)
{
    if (workspace.fileNames().isEmpty())
        return ProjectTexts::noFilesInList;
    if (workspace.selectedRows().isEmpty())
        return ProjectTexts::noFilesSelected;
    return {};
}

} // namespace razo
