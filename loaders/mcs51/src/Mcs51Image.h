#pragma once
// The 64 KB code-memory image of a download and what loading it leaves behind.
#include <cstdint>
#include <vector>

namespace razo::tessel {

class Mcs51Image {
public:
    static constexpr unsigned Size = 0x10000;
    static constexpr unsigned NothingLoaded = 0xFFFFFFFFu;

    Mcs51Image();

    // Store callback of the HEX reader: copies a record at its unchanged
    // 16-bit address (8051 code memory has no extended addressing). Returns 0
    // or 1 for a record outside the image.
    int store(long address, int count, const uint8_t* data);

    // Programs linked above the vector area start, and take their interrupts,
    // through long jumps placed at the 8051 reset and interrupt vectors.
    void redirectVectors();

    const uint8_t* data() const { return m_bytes.data(); }
    unsigned downloadSize() const { return m_downloadSize; }
    unsigned lowestAddress() const { return m_lowest; }

private:
    std::vector<uint8_t> m_bytes;
    unsigned m_extent = 0;
    unsigned m_downloadSize = 0;
    unsigned m_lowest = NothingLoaded;
};

} // namespace razo::tessel
