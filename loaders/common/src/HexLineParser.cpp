/*
 * Decodes one text line in Intel HEX or Motorola S-record form into a HexRecord and checks its
 * checksum. hexDigit, readByte and readWord read ASCII hex at fixed offsets. readWord joins two
 * bytes big-endian and adds both of them to the running sum. Both parsers clear the message first,
 * read the fields in line order while summing them, and then let readDataAndChecksum fill data[]
 * and fetch the checksum byte. Any failure goes through fail, which stores the text and returns
 * false, and the record may then be partly filled.
 */
#include "HexLineParser.h"

namespace razo {
namespace {

// Gives 0..15 for a hex digit in either case, and -1 for anything else, the terminating NUL
// included.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads two hex digits at pos; the line ends with a NUL, which is no digit,
// so reading never passes the end of a short line.
bool readByte(const char* line, size_t pos, int& value)
{
    int hi = hexDigit(line[pos]);
    if (hi < 0)
        return false;
    int lo = hexDigit(line[pos + 1]);
    if (lo < 0)
        return false;
    // Example: "A5" gives 10 * 16 + 5 = 165.
    value = hi * 16 + lo;
    return true;
}

bool readWord(const char* line, size_t pos, long& value, int& sum)
{
    int hi = 0;
    int lo = 0;
    if (!readByte(line, pos, hi) || !readByte(line, pos + 2, lo))
        return false;
    // Example: "1234" gives 0x12 * 256 + 0x34 = 0x1234, and 0x12 + 0x34 is added to sum.
    value = hi * 256L + lo;
    sum += hi + lo;
    return true;
}

} // namespace

bool HexLineParser::fail(const char* message)
{
    m_message = message;
    return false;
}

bool HexLineParser::readDataAndChecksum(const char* line, size_t pos, HexRecord& record, int& sum, int& checksum)
{
    // pos moves two characters per byte. count comes from a single hex byte, so it is at most 255
    // and fits data[255].
    for (int i = 0; i < record.count; ++i, pos += 2) {
        int value = 0;
        if (!readByte(line, pos, value))
            return fail("Cannot read data byte from the hex file line");
        record.data[i] = static_cast<unsigned char>(value);
        sum += value;
    }
    if (!readByte(line, pos, checksum))
        return fail("Cannot read checksum byte for the line");
    return true;
}

bool HexLineParser::parseIntel(const char* line, int maxType, HexRecord& record)
{
    // Cleared, so that message() is null after a line that parsed.
    m_message = nullptr;
    if (line[0] != ':')
        return fail("Line should start with ':' character");
    int sum = 0;
    // Intel layout: count at 1, address at 3..6, type at 7, data from 9, checksum after the data.
    if (!readByte(line, 1, record.count))
        return fail("Cannot read number of bytes for the line");
    sum += record.count;
    if (!readWord(line, 3, record.address, sum))
        return fail("Cannot read data address for the line");
    if (!readByte(line, 7, record.type))
        return fail("Cannot read record type for the line");
    if (record.type > maxType)
        return fail("Invalid value for the record type");
    sum += record.type;
    // Example: ":0100000055AA" sums 0x01 + 0x55 = 0x56, and 0x100 - 0x56 = 0xAA matches.
    int checksum = 0;
    if (!readDataAndChecksum(line, 9, record, sum, checksum))
        return false;
    // Intel: two's complement of the sum.
    if (((0x100 - (sum & 0xFF)) & 0xFF) != checksum)
        return fail("Calculated checksum does not match to the read one.");
    return true;
}

bool HexLineParser::parseMotorola(const char* line, HexRecord& record)
{
    m_message = nullptr;
    if (line[0] != 'S')
        return fail("Line should start with ':' character");
    if (line[1] != '1' && line[1] != '9')
        return fail("Invalid value for the record type");
    // Only S1 and S9 get past the check above.
    record.type = line[1] == '1' ? 0 : 1;
    int count = 0;
    // The S-record count covers the two address bytes, the data and the checksum, so 3 means no
    // data and anything smaller is rejected.
    if (!readByte(line, 2, count) || count < 3)
        return fail("Cannot read number of bytes for the line");
    int sum = count;
    if (!readWord(line, 4, record.address, sum))
        return fail("Cannot read data address for the line");
    // Example: a count of 0x13 (19) leaves 16 data bytes.
    record.count = count - 3;
    // Example: "S1040000559B" gives sum 0x04 + 0x55 = 0x59 and ~0x59 & 0xFF = 0xA6, which does not
    // match 0x9B, so the line fails.
    int checksum = 0;
    if (!readDataAndChecksum(line, 8, record, sum, checksum))
        return false;
    // Motorola: one's complement of the sum.
    if ((~sum & 0xFF) != checksum)
        return fail("Calculated checksum does not match to the read one.");
    return true;
}

} // namespace razo
