#pragma once

#include <cstdint>

// Flash and RAM of the LPC2148-like part on the ARM board. Sectors 0-7 and
// 22-26 are 4 KB, 8-21 are 32 KB. Unlike a real LPC2148, whose top 12 KB hold
// the boot loader, sector 26 runs to the end of the 512 KB so that the whole
// image the loader can build is writable.
namespace LpcFlashMap {

constexpr uint32_t flashSize = 0x80000;
constexpr int sectorCount = 27;
constexpr uint32_t ramStart = 0x40000000;
constexpr uint32_t ramSize = 0x8000;
// The ISP boot loader uses the RAM below this address itself.
constexpr uint32_t ramUserStart = 0x40000200;
// Part identification answered to J: the LPC2148's.
constexpr uint32_t partId = 0x0402FF25;
// Boot code version 2.12, sent minor first as the ROM does.
constexpr const char *bootMinor = "12";
constexpr const char *bootMajor = "2";

constexpr uint32_t sectorStart(int sector)
{
    if (sector <= 8)
        return uint32_t(sector) * 0x1000;
    if (sector <= 22)
        return 0x8000 + uint32_t(sector - 8) * 0x8000;
    if (sector < sectorCount)
        return 0x78000 + uint32_t(sector - 22) * 0x1000;
    return flashSize;
}

constexpr uint32_t sectorEnd(int sector) { return sectorStart(sector + 1); }

// -1 outside the flash.
constexpr int sectorOf(uint32_t address)
{
    for (int s = 0; s < sectorCount; ++s) {
        if (address < sectorEnd(s))
            return s;
    }
    return -1;
}

static_assert(sectorStart(8) == 0x8000 && sectorStart(21) == 0x70000);
static_assert(sectorStart(22) == 0x78000 && sectorStart(26) == 0x7C000);
static_assert(sectorOf(0x7FFFF) == 26 && sectorOf(0x9000) == 8);

} // namespace LpcFlashMap
