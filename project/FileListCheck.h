#pragma once
// The first check of every command that works on the selected files of the
// list (hiding, updating over a serial port or FTP): there must be files,
// and some of them selected.
#include <QString>

namespace razo {

class ProjectWorkspace;

// The text to show when the list is empty ("No files in list! ") or nothing
// is selected ("No files are selected! "); empty when the command may go on.
QString missingFilesText(const ProjectWorkspace& workspace);

} // namespace razo
