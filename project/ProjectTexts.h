/*
 * Constant strings built once and shared by every file that includes this header, since inline
 * variables have a single instance across the program. Texts with placeholders are preceded by the
 * meaning of each %n argument, and the rest are used exactly as they stand. Line breaks inside the
 * texts are part of what the message boxes show.
 */
#pragma once
// Every text the project commands show or log, in one place.
#include <QString>

namespace razo::ProjectTexts {

inline const QString openFolderTitle = QStringLiteral("Open Folder");
inline const QString defaultProjectName = QStringLiteral("NewProject");
// The symbols and reserved names listed here repeat the rules of ProjectNames::isValidProjectName,
// so a change to one needs the same change in the other.
inline const QString invalidProjectName = QStringLiteral(
    "You didn't enter Project Name. Please enter correct name.\n\n"
    "You cannot use follow symbols:\",\\,/,:,|,*,?,<,>\n"
    "You also cannot use system file names (COM1..COM9, LPT1..LPT9, CON, AUX, PRN, NUL)");
// %1: the template folder.
inline const QString templateMissing = QStringLiteral(
    "The directory\n\n%1\n\nwith template files doesn't exist. The project files cannot be created.");
// %1: the project folder.
inline const QString cannotCreateProjectFolder = QStringLiteral("The project folder\n\n%1\n\ncannot be created.");
inline const QString noDestination = QStringLiteral("Please enter the Destination Directory.");
// The 32-character limit appears only in this note; ProjectNames::isValidProjectName checks no
// length.
inline const QString projectNameNote = QStringLiteral(
    "NOTE: Project Name should be valid directory name not longer 32 chars");
inline const QString destinationNote = QStringLiteral("NOTE: Project Folder will be created in Destination Directory");

// The configuration command's text for the same situation.
inline const QString noProjectOpen = QStringLiteral("Please select directory first");

inline const QString fileExistsOverwrite = QStringLiteral("The file already exists. Do you want to overwrite it?");
inline const QString cannotCreateFile = QStringLiteral("Cannot create new file");

// Description and pattern pairs separated by '|' and ending with '|'; the first three patterns
// cover the extensions of ProjectNames::newFileTypes, the last all files.
inline const QString addFilesFilter = QStringLiteral(
    "ASP files (*.asp) |*.asp|HTML header files (*.html) |*.html|Text files (*.txt) |*.txt|All Files (*.*)|*.*|");
inline const QString addOverwrite = QStringLiteral("File already exists. Overwrite?");
// %1 source, %2 target.
inline const QString cannotCopyFile = QStringLiteral("Cannot copy file:\n%1\nto\n%2\nFile is skipped.");

// %1 error description, %2 source, %3 target.
inline const QString cannotRename = QStringLiteral(
    "Cannot rename file.\nError description: %1\nSource file full path: [%2]\nDestination file full path: [%3]");

// Both texts end with a space that belongs to the shown text.
inline const QString noFilesInList = QStringLiteral("No files in list! ");
inline const QString noFilesSelected = QStringLiteral("No files are selected! ");
// %1 path, %2 system error code.
inline const QString cannotSetAttributes = QStringLiteral("Cannot set attributes to file \"%1\".\nError code: %2");

inline const QString selectOneItem = QStringLiteral("Please select 1 item.");
// %1 command line, %2 system error description.
inline const QString editorStartFailedLog = QStringLiteral(
    "There was an error starting the User Defined HTML Editor. [%1].  Windows error: %2");
// The same failure as editorStartFailedLog, broken over lines for a message box and followed by
// the sentence about the internal editor.
inline const QString editorStartFailed = QStringLiteral(
    "There was an error starting the User Defined HTML Editor.\n[%1].\nWindows error: %2.\n"
    "File will be opened in an internal editor.");
// %1 editor path, %2 page.
inline const QString pageEditorMissingLog = QStringLiteral(
    "Page editor %1 not found; opening %2 with the default application.");
// %1 path, %2 system error description.
inline const QString defaultOpenFailedLog = QStringLiteral("Cannot open %1 with the default application: %2");

} // namespace razo::ProjectTexts
