#pragma once
// Every text the FTP publisher shows or logs, in one place. Status lines go
// to the progress dialog (and the log in black); trace lines to the log in
// gray only.
namespace razo::FtpTexts {

// Status lines.
inline constexpr char kConnecting[] = "Connecting to FTP Server at %s";
inline constexpr char kConnectFailed[] = "Failed to connect to FTP Server (%s:%d)\r\nError Description: %s";
inline constexpr char kConnected[] = "Connected.";
inline constexpr char kErasing[] = "Erasing drive...";
inline constexpr char kCopyingProject[] = "Copying project files to FTP destination disk...";
inline constexpr char kClosing[] = "Closing connection...";
inline constexpr char kClosed[] = "Closed.\r\n";
inline constexpr char kRemovingFileOk[] = "Removing file [%s]: OK";
inline constexpr char kRemovingFileFailed[] = "Removing file [%s]: FAILED";
inline constexpr char kRemoveDirOk[] = "Remove directory [%s]: OK";
inline constexpr char kRemoveDirFailed[] = "Remove directory [%s]: FAILED";
inline constexpr char kCopyingOk[] = "Copying file [%s]: OK";
inline constexpr char kCopyingFailed[] = "Copying file [%s]: FAILED";
inline constexpr char kSetHidden[] = "Set HIDDEN attribute...";
inline constexpr char kHiddenSet[] = "Attribute HIDDEN was set.";
inline constexpr char kHiddenNotSetCode[] =
    "Attribute HIDDEN was not set (%d). File will be visible to web server users.";
inline constexpr char kHiddenNotSetReply[] =
    "Attribute HIDDEN was not set (%s).\r\nFile will be visible to web server users.";
inline constexpr char kHiddenNotSetNoReply[] =
    "Attribute HIDDEN was not set (%d).File will be visible to web server users.";
// STOP pressed: the upload under way was cut off, the rest not tried.
inline constexpr char kCopyingStopped[] =
    "Copying file [%s]: STOPPED. The server may keep a partly written copy of it.";
inline constexpr char kStopped[] = "Publishing stopped.";
// A listed name that would reach outside the listed folder is never sent back.
inline constexpr char kRefusedName[] = "Listed name [%s] in [%s] refused: it is not a plain name.";
// Bounds on a hostile server: the run ends without copying.
inline constexpr char kListingTooLong[] = "Listing [%s] failed: it is longer than %lld MB. Publishing stopped.";
inline constexpr char kFolderTooDeep[] = "Folder [%s] is nested deeper than %d folders. Publishing stopped.";
// The server's size of an uploaded file disagrees with the file's, or is
// not to be had (the line before "Copying file [%s]: FAILED").
inline constexpr char kSizeMismatch[] = "Copying file [%s]: the server holds %lld of its %lld bytes.";
inline constexpr char kNotListed[] = "Copying file [%s]: the server does not list it after the upload.";
inline constexpr char kSizeUnknown[] = "Copying file [%s]: its size on the server cannot be read: %s";
// An upload that missed its deadline (the line before FAILED).
inline constexpr char kCopyingTimedOut[] = "Copying file [%s]: %s";
// A source that is no regular file (FIFO, device) is not sent.

// Trace lines.
inline constexpr char kThreadStarted[] = "ProcessingFTPThread started.";
inline constexpr char kClearFolder[] = "ClearFTPDirectory: [%s]";
inline constexpr char kFilter[] = "SrcPathFilter: [%s]";
inline constexpr char kFilePath[] = "FilePath: [%s]";
inline constexpr char kFolderToRemove[] = "Added folder to remove: [%s]";
// The listing itself failed (the folder is then left as it is).
inline constexpr char kListFailed[] = "Listing [%s] failed: %s";

} // namespace razo::FtpTexts
