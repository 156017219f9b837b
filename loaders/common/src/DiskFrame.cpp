/*
 * Builds the disk protocol's frames and payloads, each closed by a check byte that makes the 8-bit
 * sum of the bytes zero.
 */
#include "razo/DiskFrame.h"

namespace razo {

unsigned char diskCheckByte(const unsigned char* bytes, std::size_t count)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    // For a sum of 0x1F3, the low byte 0xF3 gives 0x100 - 0xF3 = 0x0D. A sum whose low byte is
    // zero gives 0x100, which the cast turns into 0.
    return static_cast<unsigned char>(0x100 - (sum & 0xFF));
}

std::array<unsigned char, 9> diskFrame(unsigned char id, int driveType, uint32_t argument, uint16_t payloadLength)
{
    std::array<unsigned char, 9> frame{
        id,
        static_cast<unsigned char>(driveType & 0xFF),
        static_cast<unsigned char>(argument & 0xFF),
        static_cast<unsigned char>((argument >> 8) & 0xFF),
        static_cast<unsigned char>((argument >> 16) & 0xFF),
        static_cast<unsigned char>((argument >> 24) & 0xFF),
        static_cast<unsigned char>(payloadLength & 0xFF),
        static_cast<unsigned char>(payloadLength >> 8),
        0,
    };
    // Byte 8 is still zero here, and the check covers only the first eight bytes.
    frame[8] = diskCheckByte(frame.data(), 8);
    return frame;
}

std::vector<unsigned char> diskPayload(const unsigned char* bytes, std::size_t count)
{
    std::vector<unsigned char> payload(bytes, bytes + count);
    // The check byte covers only the payload bytes; an empty payload gets check byte 0.
    payload.push_back(diskCheckByte(bytes, count));
    return payload;
}

} // namespace razo
