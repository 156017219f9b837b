/*
 * Builds one uuencoded ISP data line: a length character, then four 6-bit characters per 3 input
 * bytes, then CR LF.
 */
#include "Uuencode.h"

namespace razo::varnik {
namespace {

char uuChar(unsigned value)
{
    value &= 0x3F;
    // Masking to 6 bits keeps the value in 0..63. Zero becomes 0x60 rather than a space, and 63
    // becomes 0x5F.
    return static_cast<char>(value == 0 ? 0x60 : value + 0x20);
}

} // namespace

std::string uuencodeLine(const unsigned char* bytes, int count)
{
    std::string line;
    line.reserve(64);
    // The length character is the byte count plus 0x20, e.g. 45 gives 0x4D ('M').
    line += static_cast<char>(count + 0x20);
    for (int i = 0; i + 2 < count; i += 3) {
        // Three bytes make one 24-bit value; the four shifts take its 6-bit groups from the
        // highest down.
        unsigned triple = static_cast<unsigned>(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        line += uuChar(triple >> 18);
        line += uuChar(triple >> 12);
        line += uuChar(triple >> 6);
        line += uuChar(triple);
    }
    line += "\r\n";
    return line;
}

} // namespace razo::varnik
