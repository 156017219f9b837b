/*
 * Holds the 64 KB 8051 code image, filled with 0xFF, which the HEX reader's store callback writes
 * into while it tracks the end of the highest record and the lowest start address. After loading,
 * redirectVectors patches the reset and interrupt vectors with long jumps to the same offsets
 * above the lowest loaded address.
 */
#include "Mcs51Image.h"

#include <algorithm>
#include <cstring>

namespace razo::tessel {

namespace {
constexpr uint8_t LongJump = 0x02; // LJMP addr16, high byte first
constexpr unsigned Vectors[] = {0x00, 0x03, 0x0B, 0x13, 0x1B, 0x23, 0x2B};
// Below this lowest address the program owns the vector area itself.
constexpr unsigned RedirectFrom = 50;
} // namespace

Mcs51Image::Mcs51Image() : m_bytes(Size, 0xFF) {}

int Mcs51Image::store(long address, int count, const uint8_t* data)
{
    // The check happens before the copy. Address 0xFFF0 with count 16 ends exactly at 0x10000 and
    // passes; count 17 is rejected.
    if (address < 0 || count < 0 || static_cast<unsigned long>(address) + count > Size)
        return 1;
    const unsigned at = static_cast<unsigned>(address);
    std::memcpy(m_bytes.data() + at, data, count);
    m_extent = std::max(m_extent, at + count);
    m_downloadSize = m_extent + 1;
    m_lowest = std::min(m_lowest, at);
    return 0;
}

void Mcs51Image::redirectVectors()
{
    if (m_lowest == NothingLoaded || m_lowest < RedirectFrom)
        return;
    for (unsigned vector : Vectors) {
        // With lowest 0x100 and vector 0x0B, the bytes at 0x0B become 02 01 0B, a jump to 0x010B.
        const unsigned target = m_lowest + vector;
        m_bytes[vector] = LongJump;
        m_bytes[vector + 1] = static_cast<uint8_t>(target >> 8);
        m_bytes[vector + 2] = static_cast<uint8_t>(target);
    }
}

} // namespace razo::tessel
