#pragma once
// Parses one line of a firmware file. On failure message() names the field
// that could not be read, in the reader's own words.
#include <cstddef>

namespace razo {

struct HexRecord {
    int type = 0;     // Intel record type; S-records map S1 -> 0, S9 -> 1
    long address = 0; // the 16-bit address field
    int count = 0;    // data bytes in data[]
    unsigned char data[255]{};
};

class HexLineParser {
public:
    // maxType: highest Intel record type accepted (4 for format 1, 5 for format 3).
    bool parseIntel(const char* line, int maxType, HexRecord& record);
    bool parseMotorola(const char* line, HexRecord& record);
    const char* message() const { return m_message; }

private:
    bool fail(const char* message);
    // record.count data bytes from pos on, then the checksum byte; adds the
    // data to sum.
    bool readDataAndChecksum(const char* line, size_t pos, HexRecord& record, int& sum, int& checksum);
    const char* m_message = nullptr;
};

} // namespace razo
