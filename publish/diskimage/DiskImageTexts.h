#pragma once
// The disk-image builder's own texts: status lines and message boxes.
// The names of the Windows tools stay in them as the program has always shown them.

namespace razo::diskimage {

// Status lines.
inline constexpr char kMounting[] = "Creating file and mounting disk.";
inline constexpr char kFormatting[] = "Formatting Virtual Disk";
inline constexpr char kCopying[] = "Copying all files to virtual disk.";
inline constexpr char kWaitingForUnmount[] = "Waiting for virtual drive unmount. Attempt %1...";

// Message boxes.
inline constexpr char kNoFreeDrive[] = "No free drive!";
inline constexpr char kFormatFailed[] = "Format failed!";
inline constexpr char kNotEnoughSpace[] = "Copy to target drive failed. There is not enough free space.";
inline constexpr char kPathNotFound[] = "Copy failed. The system cannot find the path specified.";
inline constexpr char kCopyFailed[] = "Copy failed. Error No. %1";

// Both a status line and a message box.
inline constexpr char kNoExitCode[] = "Couldn't get process exit code. Process terminated.";
inline constexpr char kFilediskTerminated[] = "filedisk.exe failed. Process terminated.(%1)";

inline constexpr char kFilediskNotStarted[] =
    "Error creating process for filedisk.exe.\nError description : %1\nCommand line is : %2";
inline constexpr char kFilediskExitCode[] = "Error executing filedisk.exe. Exit code is %1.\nCommand line is : %2";
inline constexpr char kFilediskDriverHint[] =
    "\n\nThis error may occur if driver {WinDir}\\System32\\drivers\\filedisk.sys cannot be loaded,"
    "\nor if you did not restart your computer after installation";
inline constexpr char kNoPipes[] = "Error creating pipe handles: %1 %2\n%3";
inline constexpr char kFormatterNotStarted[] = "Error creating process.\n%1\nCommand line : \"%2\"";

} // namespace razo::diskimage
