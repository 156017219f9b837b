/*
 * Collects the ARM loader's ISP and board-disk messages as printf format strings. The
 * using-directive pulls the shared razo::text names into this namespace, so one qualified name
 * reaches both sets. Each string's conversions fix the arguments a caller must pass.
 */
#pragma once
// Every text the ARM loader sends through the callback, in one place: the
// shared ones and its own. They are the board tools' established wording;
// keep them byte for byte.
#include "razo/LoaderTexts.h"

namespace razo::varnik::text {

using namespace razo::text;

inline constexpr const char* Banner = "Varnik ARM board loader 1.0 - LPC2000 ISP and board disk loader";
inline constexpr const char* SettingsMissing = "Loader settings are missing";
inline constexpr const char* NoComPorts = "No COM ports detected on this computer";

// ISP download
inline constexpr const char* VectorChecksum = "The reserved ARM interrupt vector location (0x0000 0014) = %08X";
inline constexpr const char* Synchronizing = "Synchronization...";
inline constexpr const char* SyncOk = "Success synchronization";
inline constexpr const char* SyncFailed = "Invalid synchronization";
// The wording matches the 14746 kHz that setFrequency sends.
inline constexpr const char* SettingFrequency = "Specify 14.746MHz frequency...";
inline constexpr const char* FrequencyOk = "Success frequency";
inline constexpr const char* FrequencyFailed = "Invalid frequency";
inline constexpr const char* DisablingEcho = "Disable Echo...";
inline constexpr const char* EchoOff = "Echo is disabled";
// The %d takes the failure code of the echo-off step.
inline constexpr const char* EchoFailed = "Can't disable echo,ec =%d";
inline constexpr const char* GettingVersion = "Get Loader Version...";
inline constexpr const char* UnknownLoader = "Unknown loader";
// The two %s take the two version lines, in the order readVersion returns them.
inline constexpr const char* LoaderVersion = "Loader version: %s.%s";
inline constexpr const char* GettingPartId = "Get Part ID...";
inline constexpr const char* UnknownId = "Unknown ID";
inline constexpr const char* PartId = "PartID: %s";
inline constexpr const char* Unlocking = "Unlocking..";
inline constexpr const char* UnlockOk = "Unlock OK";
// The %d takes the failure code returned by the unlock step.
inline constexpr const char* UnlockFailed = "Can't unlock flash Write, Erase, and Go commands, ec = %d";
inline constexpr const char* BlockError = "*** Error ***,ec = %d";
// Takes the byte count, then the first and last flash address as eight hex digits. The shared
// HddWriteOk prints addresses with six digits.
inline constexpr const char* FlashWriteOk = "Success writing %d bytes, %08X-%08X";
inline constexpr const char* Completed = "Download is completed";

// Board disk protocol
inline constexpr const char* PortInitializing = "Initialize COM%lld at 115200 ...";
inline constexpr const char* PortInitialized = "Communication port is initialized.";
inline constexpr const char* HddSetTypeError = "Hard Drive Set Type error,ec =%d";
inline constexpr const char* HddWriteError = "Hard Drive Write error,ec =%d";
inline constexpr const char* FrameWriteFailed = "Write command failed. Cannot send command info to the board, ec =%d";
inline constexpr const char* PathWriteFailed =
    "Write command failed. Cannot send destination path to the board, ec =%d";
inline constexpr const char* DataWriteFailed = "Write command failed. Cannot send file data to the board, ec =%d";
inline constexpr const char* ReplyReadFailed = "Read command failed. Cannot read response from the board, ec =%d";
inline constexpr const char* DataReplyFailed = "Read command failed. Cannot send file data to the board, ec =%d";
inline constexpr const char* ReplyChecksumWrong = "Checksum of response is wrong, ec =%d";
inline constexpr const char* ReplyCommandWrong = "Command ID in response is wrong, ec =%d";
// Pairs a status text such as diskStatusText gives with its code.
inline constexpr const char* BoardStatus = "%s (ec = %d)";
inline constexpr const char* FileIncompleteReply = "Warning!, reply from the board is not complete, ec=%d";
inline constexpr const char* FileInfoError = "Error downloading file info, ec=%d";
inline constexpr const char* FileDataError = "Error downloading file data, ec=%d";
inline constexpr const char* FileInfoSent = "File Info sent to the board.";
inline constexpr const char* CannotOpenSource = "Cannot open source file: %s";
inline constexpr const char* CannotReadSource = "Cannot read source file: %s";
// Both %ld take long values: bytes sent so far and the total.
inline constexpr const char* SentBytes = "Sent %ld/%ld bytes";

} // namespace razo::varnik::text
