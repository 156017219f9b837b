#pragma once
// Texts that both loader libraries send through the callback, worded the
// same in each. They are the board tools' established wording; keep them
// byte for byte. Each library adds its own in <Library>Texts.h.

namespace razo::text {

// Opening and closing
inline constexpr const char* LoadFailed = "\nError loading file '%s', ec=%d";
inline constexpr const char* CannotOpenPort = "WARNING: Can not open %s";
inline constexpr const char* CheckPort = "Please check COM port under Tools->Options->Loader";
inline constexpr const char* ProgramModeFailed = "Error changing to Program Mode, ec=%d, WIN32 Error=%d(%s)";
inline constexpr const char* WaitingForBoard = "Waiting for board to initialize...";
inline constexpr const char* PurgeFailed = "Error purging receive buffer, ec=%d";
inline constexpr const char* Canceled = "Download is canceled by the user request.";
inline constexpr const char* Downloading = "Downloading '%s'...";
inline constexpr const char* IncompleteReply = "Warning, reply from the board is not complete, ec=%d";
inline constexpr const char* DownloadError = "Error downloading program, ec=%d";
inline constexpr const char* PgmModeFailed = "Error changing to pgm mode, ec=%d";
inline constexpr const char* RunModeFailed = "Error changing to run mode, ec=%d";
// An exception stopped the export (out of memory): the failure code and its reason.
inline constexpr const char* ExportFailed = "Error downloading program, ec=%d (%s)";

// Disk image file
inline constexpr const char* NoFileName = "No filename has been specified";
inline constexpr const char* OpenFileFailed = "ERROR: Opening file '%s'";
inline constexpr const char* EmptyFile = "ERROR: File '%s' has 0 size or could not be read";
inline constexpr const char* ReadFileOk = "Read From File OK";

// Board disk protocol
inline constexpr const char* HddSetTypeOk = "Hard Drive Set Type OK";
inline constexpr const char* HddEraseOk = "Hard Drive Erase OK";
inline constexpr const char* HddEraseError = "Hard Drive Erase error,ec =%d";
inline constexpr const char* HddWriteOk = "Success writing %d bytes, %06X-%06X";

} // namespace razo::text
