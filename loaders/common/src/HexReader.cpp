/*
 * Reads a firmware text file line by line in one of three formats and hands each data record to
 * the caller's store callback, with texts sent through the report callback. ReadHexFile checks its
 * arguments and opens the file. Reader::readLines then repeats parse and apply until an end
 * record, a parse or store failure, or the end of the file. Per-thread state links calls: t_base
 * and t_baseType hold the last extended-address record of the plain Intel format, which
 * HexExtendedBase and HexExtendedType read afterwards. t_segment shifts addresses in the segment
 * format and, unlike the other two, is not reset by ReadHexFile.
 */
#include "razo/HexReader.h"

#include "HexLineParser.h"
#include "razo/SourceFile.h"

#include <cstdio>
#include <memory>

namespace razo {
namespace {

// Address state of the calling thread (see the header).
thread_local unsigned t_base = 0;
thread_local int t_baseType = 0;
thread_local long t_segment = 0; // format 3 only; kept from one read to the next

constexpr int kLineBufferSize = 4096; // longer lines are read as several lines
// readLines returns a store callback's result unchanged, so a store that returns 2 gets the
// out-of-range text.
constexpr int kOutOfRange = 2;

// Holds the caller's context and callbacks for one ReadHexFile call.
struct Reader {
    void* context;
    int format;
    StoreRecordData store;
    ReportHexMessage report;

    void say(const char* text) const
    {
        // Texts go out at level 1. A null report callback silences them.
        if (report)
            report(context, 1, text);
    }

    bool parse(HexLineParser& parser, const char* line, HexRecord& record) const
    {
        if (format == HexFormatMotorola)
            return parser.parseMotorola(line, record);
        // The plain Intel format accepts record types up to 4 and the segment format up to 5.
        return parser.parseIntel(line, format == HexFormatIntel ? 4 : 5, record);
    }

    // What a parsed record means: returns the store result, and sets ended
    // at the end record.
    int apply(HexRecord& record, bool& ended) const
    {
        long address = record.address;
        bool leavesData = false;
        if (format == HexFormatIntelSegment) {
            if (record.type == 2) {
                // Unsigned, so that an overlong record wraps instead of overflowing.
                unsigned long value = 0;
                for (int i = 0; i < record.count; ++i)
                    value = value * 256 + record.data[i];
                // Example: segment data 12 34 gives value 0x1234 and a segment of 0x12340, so a
                // later data record at 0x0010 is stored at 0x12350.
                t_segment = static_cast<long>((value * 16) & 0xFFFFFFFFul);
            }
            address += t_segment;
            leavesData = record.type == 0 || record.type == 1;
        } else if (format == HexFormatIntel && (record.type == 2 || record.type == 4)) {
            // Example: data 00 01 gives t_base 1. This base is not added to any stored address;
            // callers read it back through HexExtendedBase.
            t_base = (record.count > 0 ? record.data[0] * 256u : 0u) + (record.count > 1 ? record.data[1] : 0u);
            t_baseType = record.type;
        } else {
            // The Motorola format and the other Intel record types store type 0 only. An S9 line
            // maps to type 1 and ends the file.
            leavesData = record.type == 0;
        }
        ended = record.type == 1;
        // Records with no data, or no store callback, are skipped. A nonzero store result stops
        // reading and is returned.
        if (leavesData && record.count > 0 && store)
            return store(context, address, record.count, record.data);
        return 0;
    }

    int readLines(FILE* file) const
    {
        char line[kLineBufferSize];
        HexLineParser parser;
        // On the heap because HexRecord carries 255 data bytes.
        auto record = std::make_unique<HexRecord>();
        // fgets keeps the newline. The parsers read fixed offsets, so characters after the
        // checksum are ignored.
        while (std::fgets(line, sizeof line, file)) {
            if (!parse(parser, line, *record)) {
                say(parser.message());
                say("Error parsing the line.");
                say(line);
                return 1;
            }
            bool ended = false;
            if (int rc = apply(*record, ended))
                return rc;
            if (ended)
                return 0;
        }
        if (std::ferror(file))
            say("Error reading from the hex file.");
        // Running out of lines before an end record fails, whether or not a read error was
        // reported.
        return 1;
    }
};

} // namespace

int ReadHexFile(void* context, const char* hexFile, int fileFormat, StoreRecordData store, ReportHexMessage report)
{
    // Reset before the argument checks, so an early failure also leaves the base at zero.
    t_base = 0;
    t_baseType = 0;
    Reader reader{context, fileFormat, store, report};
    if (fileFormat < HexFormatIntel || fileFormat > HexFormatIntelSegment) {
        reader.say("Unkown value for paramater fileFormat");
        return 1;
    }
    if (!hexFile || !*hexFile) {
        reader.say("hexFile parameter should point to a valid file name.");
        return 1;
    }
    // OpenRegularFile refuses anything that is not a regular file.
    FILE* file = OpenRegularFile(hexFile, "r");
    if (!file) {
        reader.say("Cannot open hexFile for reading.");
        return 1;
    }
    int result = reader.readLines(file);
    if (result == kOutOfRange)
        reader.say("Address in hex file is out of range for the selected processor or toolkit");
    else if (result != 0)
        reader.say("Error loading the file.");
    // Every path that opened the file closes it here.
    std::fclose(file);
    return result;
}

unsigned HexExtendedBase() { return t_base; }
int HexExtendedType() { return t_baseType; }

} // namespace razo
