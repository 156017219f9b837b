#pragma once
// Firmware file reader shared by both loader libraries. It turns a file of
// Intel HEX or Motorola S-record lines into calls that each place a run of
// bytes at an address; the caller's store callback owns the memory image,
// applies extended addresses if it wants to and enforces the address range.
//
// The extended address state and the format-3 segment value belong to the
// calling thread (one read at a time per thread).

namespace razo {

enum HexFormat {
    HexFormatIntel = 1,        // Intel HEX, records 00-04; extended addresses left to the caller
    HexFormatMotorola = 2,     // S1 and S9 records only
    HexFormatIntelSegment = 3, // Intel HEX, records 00-05; segment addresses resolved here
};

// Returns 0 to go on; any other value stops the read and becomes its result.
// count is 1..255; address is the record's 16-bit field (formats 1 and 2) or
// that field plus the segment value (format 3).
using StoreRecordData = int (*)(void* context, long address, int count, const unsigned char* data);
// level is always 1; the result is ignored.
using ReportHexMessage = int (*)(void* context, int level, const char* text);

// 0 on success, 1 for every failure the reader finds itself, otherwise the
// nonzero value the store callback returned. report may be null.
int ReadHexFile(void* context, const char* hexFile, int fileFormat, StoreRecordData store, ReportHexMessage report);

// Extended address state as set by the last type 02 or 04 record of format 1:
// the 16-bit base and the record type that set it (0 when none did).
unsigned HexExtendedBase();
int HexExtendedType();

} // namespace razo
