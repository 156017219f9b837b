/*
 * Writes Intel HEX text for the test fixtures. hexRecord formats one record with its checksum, and
 * hexData cuts a byte run into 16-byte data records through hexRecord. kHexEnd is the end-of-file
 * record that closes each file.
 */
#pragma once
// Small Intel HEX writer for test fixtures.
#include <cstdio>
#include <string>
#include <vector>

inline std::string hexRecord(int type, unsigned address, const std::vector<unsigned char>& data)
{
    char buf[16];
    // The checksum is the two's complement of the low byte of the sum of the count, both address
    // bytes, the type and the data. For the end record the sum is 1, giving FF.
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8 & 0xFF) + (address & 0xFF) +
                   static_cast<unsigned>(type);
    // Only the low 16 bits of the address are written, so extended addresses need their own type 2
    // or type 4 record.
    std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address & 0xFFFF, type);
    std::string line = buf;
    for (unsigned char b : data) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        line += buf;
        sum += b;
    }
    std::snprintf(buf, sizeof buf, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + buf;
}

// Data records of 16 bytes for bytes placed at the 16-bit address.
inline std::string hexData(unsigned address, const std::vector<unsigned char>& bytes)
{
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += 16) {
        // The last record takes the remainder: 40 bytes at 0x100 give records at 0x100, 0x110 and
        // 0x120, the last with 8 bytes.
        size_t n = std::min<size_t>(16, bytes.size() - at);
        out += hexRecord(0, static_cast<unsigned>(address + at),
                         std::vector<unsigned char>(bytes.begin() + static_cast<long>(at),
                                                    bytes.begin() + static_cast<long>(at + n)));
    }
    return out;
}

inline const std::string kHexEnd = ":00000001FF\n";
