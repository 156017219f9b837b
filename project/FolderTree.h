#pragma once
// Folder and file copies shared by project creation and the disk-image
// builder. Paths are native (slash-separated); nothing here asks the user.
#include <QString>

#include <system_error>

namespace razo {

// Copies one file, failing with EEXIST when the target already exists (the
// target is never replaced). Content, permission bits, last-write time and
// the user extended attributes (the DOS attributes among them) are carried
// over. A failed copy removes its partial target, so a full disk never
// leaves half a file behind.
std::error_code copyFileNoOverwrite(const QString& source, const QString& target);

// Copies the folder source into the folder target, sub-folders included,
// hidden files included. The target folder is created when missing (an
// existing one is fine); a file that already exists in the target makes the
// copy fail. Stops at the first failure; its reason goes to *error when
// given. True when the whole tree was copied.
bool CopyFolderTree(const QString& source, const QString& target, std::error_code* error = nullptr);

// Result codes of createFolderPath.
enum class CreateFolderResult { Exists = 0, EmptyPath = 1, Failed = 2 };

// Creates a folder and any missing parent folders.
CreateFolderResult createFolderPath(const QString& path);

// Removes a folder with everything below it. Symbolic links are removed,
// never followed, so nothing outside the folder is touched. Failures are
// ignored: whatever cannot be removed stays.
void deleteFolderTree(const QString& path);

} // namespace razo
