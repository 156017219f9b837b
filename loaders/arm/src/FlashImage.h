#pragma once
// The 512 KB flash image that VARNIK_Download fills from a HEX file, and the
// flash layout of the board's processor.
#include "razo/Reporter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace razo::varnik {

constexpr long kFlashSize = 0x80000;
constexpr long kBlockSize = 4096;

class FlashImage {
public:
    FlashImage();

    // Loads a HEX file (format 1, extended addresses applied); the reader's
    // messages go out through reporter. Returns the reader's result.
    int load(const char* hexPath, Reporter& reporter);

    // Makes the eight vector words add up to 0 through the word at 0x14;
    // returns its new value.
    unsigned fixVectorChecksum();

    // Bytes to program: one past the end of the highest record (0 when none).
    long downloadSize() const { return m_downloadSize; }
    const unsigned char* data() const { return m_bytes.data(); }
    // Byte at address, 0xFF past the end of the flash.
    unsigned char at(long address) const { return address < kFlashSize ? m_bytes[static_cast<size_t>(address)] : 0xFF; }

    // Sector of an address, and whether the address starts that sector.
    static int sectorOf(long address);
    static long sectorStart(int sector);

private:
    static int store(void* context, long address, int count, const unsigned char* data);
    static int report(void* context, int level, const char* text);

    std::vector<unsigned char> m_bytes;
    long m_extent = 0;
    long m_downloadSize = 0;
    Reporter* m_reporter = nullptr;
};

} // namespace razo::varnik
