/*
 * Holds a 512 KB flash image filled by the HEX reader through the static store and report
 * callbacks. load points those callbacks back at this object and resets the extent; each stored
 * record raises the extent and the download size. fixVectorChecksum patches the vector table in
 * place, and sectorOf and sectorStart map addresses onto the processor's sector table for the
 * programmer.
 */
#include "FlashImage.h"

#include "razo/HexReader.h"

#include <cstring>

namespace razo::varnik {
namespace {

// 27 sectors: eight of 4 KB, fourteen of 32 KB, five of 4 KB at the top
// (the boot block above them is not programmable).
constexpr long kSectorStarts[] = {
    0x00000, 0x01000, 0x02000, 0x03000, 0x04000, 0x05000, 0x06000, 0x07000, 0x08000,
    0x10000, 0x18000, 0x20000, 0x28000, 0x30000, 0x38000, 0x40000, 0x48000, 0x50000,
    0x58000, 0x60000, 0x68000, 0x70000, 0x78000, 0x79000, 0x7A000, 0x7B000, 0x7C000,
};
constexpr int kSectorCount = sizeof kSectorStarts / sizeof kSectorStarts[0];

uint32_t wordAt(const std::vector<unsigned char>& bytes, size_t at)
{
    // The four bytes are read as a little-endian 32-bit word.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

// Unprogrammed bytes start as 0xFF.
FlashImage::FlashImage() : m_bytes(static_cast<size_t>(kFlashSize), 0xFF) {}

int FlashImage::load(const char* hexPath, Reporter& reporter)
{
    // report reaches this reporter through the context pointer, so load must run before any reader
    // message.
    m_reporter = &reporter;
    m_extent = 0;
    m_downloadSize = 0;
    return ReadHexFile(this, hexPath, HexFormatIntel, &FlashImage::store, &FlashImage::report);
}

int FlashImage::store(void* context, long address, int count, const unsigned char* data)
{
    auto* image = static_cast<FlashImage*>(context);
    if (address < 0)
        return 1;
    // Type 2 adds a segment base times 16, and type 4 a linear base times 65536. A type-4 base of
    // 7 with record address 0x1000 stores at 0x71000.
    if (HexExtendedType() == 2)
        address += static_cast<long>(HexExtendedBase()) * 16;
    else if (HexExtendedType() == 4)
        address += static_cast<long>(HexExtendedBase()) * 65536;
    long end = address + count;
    // A record that would end at or past kFlashSize is refused with 1, before anything is copied.
    if (end >= kFlashSize)
        return 1;
    std::memcpy(image->m_bytes.data() + address, data, static_cast<size_t>(count));
    if (end > image->m_extent)
        image->m_extent = end;
    // downloadSize is always one more than the highest record end seen so far.
    image->m_downloadSize = image->m_extent + 1;
    return 0;
}

int FlashImage::report(void* context, int, const char* text)
{
    static_cast<FlashImage*>(context)->m_reporter->say("%s", text);
    return 0;
}

unsigned FlashImage::fixVectorChecksum()
{
    uint32_t sum = 0;
    // The eight words run from 0x00 to 0x1C; the word at 0x14 is left out of the sum.
    for (size_t at = 0; at < 0x20; at += 4)
        if (at != 0x14)
            sum += wordAt(m_bytes, at);
    // The patch is the two's-complement negation of the sum. If the seven words add up to 0x1000,
    // the word at 0x14 becomes 0xFFFFF000, and all eight then sum to 0 modulo 2^32.
    uint32_t value = 0u - sum;
    for (int i = 0; i < 4; ++i)
        m_bytes[0x14 + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
    return value;
}

int FlashImage::sectorOf(long address)
{
    int sector = 0;
    // The scan stops at the last start not above the address. 0x09000 gives sector 8, at 0x08000,
    // and any address from 0x7C000 up gives 26.
    while (sector + 1 < kSectorCount && address >= kSectorStarts[sector + 1])
        ++sector;
    return sector;
}

long FlashImage::sectorStart(int sector) { return kSectorStarts[sector]; }

} // namespace razo::varnik
