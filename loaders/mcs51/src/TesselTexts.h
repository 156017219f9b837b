/*
 * Gathers the texts the loader sends, grouped by phase. The conversion specifiers must match the
 * arguments the callers pass: DiskLink's format helper fills HddWriteError's four ints, and
 * WriteOk takes an int count and two inclusive addresses in both PicLink and ProgramTransfer.
 */
#pragma once
// Every text the 8051 loader sends through the callback, in one place: the
// shared ones and its own. They are the board tools' established wording;
// keep them byte for byte.
#include "razo/LoaderTexts.h"

namespace razo::tessel::text {

using namespace razo::text;

// Detection
inline constexpr const char* Detecting = "Detecting microcontroller type and baud rate...";
// Sent as a spacer line right after the detected rate.
inline constexpr const char* Blank = " ";
inline constexpr const char* TryingBaud = "Trying %d baud...";
inline constexpr const char* DirectDetected = "T89C51Rx2 DETECTED ON TESSEL2 BOARD";
inline constexpr const char* BoardNotDetected = "ERROR: TESSEL board not detected";
inline constexpr const char* NoteCheckPort = "NOTE: Please check COM port under Tools->Options->Loader";
inline constexpr const char* NoteCheckCables = "NOTE: Please check power and communication cables";
inline constexpr const char* AtmelDetected = "AT89S53 OR AT89S8252 DETECTED ON TESSEL BOARD";
inline constexpr const char* NoLoaderMode = "ERROR: Can not enter to Loader Mode of T89C51Rx2";
inline constexpr const char* NoteCheckPic = "NOTE: Please check PIC version (1.05 or later)";
inline constexpr const char* PicBootDetected = "T89C51Rx2 DETECTED ON TESSEL BOARD";
inline constexpr const char* BadSetType = "Bad Set Type of T89C51RD2";
inline constexpr const char* PicBootNotDetected = "ERROR: T89C51Rx2 not detected on TESSEL board";
inline constexpr const char* NoteCheckChip = "NOTE: Please check T89C51Rx2 on TESSEL board";
// Filled with the session's baud after detection.
inline constexpr const char* RateDetected = "DOWNLOAD BAUD RATE IS AUTO-DETECTED AS %d BAUD";

// PIC helper
inline constexpr const char* PicVersion = "PIC Version=%c%c%c%c";
// Takes the version query's result code.
inline constexpr const char* PicVersionError = "*** Error in retrieving PIC version, ec=%d ***";
inline constexpr const char* SetTypeOk = "Success setting type";
// The PIC code passes the first two reply bytes as unsigned values.
inline constexpr const char* SetTypeError = "*** Set type Error ***, buffer[0]=%02X buffer[1]=%02X";
inline constexpr const char* PicWriteError = "*** Error *** buf[0]=%02X buf[1]=%02X";
// Shows the rejected block's start address and byte count, both in hexadecimal.
inline constexpr const char* PicAddressError = "*** Error *** Address=%04X numBytes=%04X";

// Boot loader and transfer
inline constexpr const char* CommandLineError = "*** Error Command Line ***";
// Takes the reply string of a failed read of the chip's current contents.
inline constexpr const char* ReceivedReply = "Received reply: %s";
inline constexpr const char* WriteOk = "Success writing %d bytes, %04X-%04X";
inline constexpr const char* WriteError = "*** Error ***";
// Count, first address and inclusive last address of a block the chip already held.
inline constexpr const char* Unchanged = "Unchanged %d bytes, %04X-%04X";
inline constexpr const char* AboveAtmelLimit = "Try to write address above 0xF7FF on ATMEL chip.";
inline constexpr const char* RestNotDownloaded = "The rest of data will not download.";
inline constexpr const char* BootVectorUnchanged = "Unchanged Boot Vector(FC) and Status Byte(00)";
inline constexpr const char* BootVectorProgramming = "Programming Boot Vector(to FC) and Status Byte(to 00)";
inline constexpr const char* InvalidErase = "Invalid Bytes Erasing";
inline constexpr const char* InvalidSetVector = "Invalid Set Vector";
inline constexpr const char* InvalidStatusClear = "Invalid Status Clear";
inline constexpr const char* SpecialBytesOk = "Success Special Bytes Programming";

// Disk
inline constexpr const char* HddSetType = "Hard Drive Set Type...";
// Takes the handshake code and the byte read back.
inline constexpr const char* HddSetTypeError = "Hard Drive Set Type error,ec =%d data=%02xh";
inline constexpr const char* HddErasing = "Hard Drive Erasing...";
inline constexpr const char* HddWriteError = "Hard Drive Write error,ec=%d %d %d %d";

// TESSEL_Copyright hands out this pointer. It refers to a string literal, so it stays valid for
// the life of the program.
inline constexpr const char* Banner =
    "Tessel 8051 board loader library 1.0 - Copyright (C) Harkel. All rights reserved.";

} // namespace razo::tessel::text
