#pragma once
// Where the parts of a FAT12 or FAT16 volume lie in an image of a given size.
//
// 512-byte sectors, one reserved sector, two FATs, media 0xF8 (fixed disk),
// and the FAT type dosfstools' mkfs.fat gives a volume of that size (FAT12 up
// to about 8 MB, FAT16 beyond). Unlike mkfs.fat, which starts at 2 KB, the
// clusters are the smallest the FAT type allows (512 bytes up to 2 MB), and
// volumes below 1 MB get a smaller root directory (a 64th of the volume, at
// least 112 entries, else 512): the 8051 board's disks are small and its web
// files many and small, and so the volumes hold about what mtools' mformat
// made them hold. Above 4 MB the structures are aligned to the cluster size,
// as mkfs.fat aligns them.
#include <cstdint>
#include <optional>

namespace razo::fat {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kDirEntrySize = 32;
// The smallest image we format; the 8051 board's smallest disk.
constexpr std::uint64_t kMinVolumeBytes = 32 * 1024;

enum class FatType { Fat12, Fat16 };

struct FatLayout {
    FatType type = FatType::Fat12;
    std::uint32_t totalSectors = 0;
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t reservedSectors = 0;
    std::uint32_t fatCount = 0;
    std::uint32_t sectorsPerFat = 0;
    std::uint32_t rootEntries = 0;
    std::uint32_t clusterCount = 0;

    std::uint32_t rootDirSectors() const { return rootEntries * kDirEntrySize / kSectorSize; }
    std::uint32_t rootDirSector() const { return reservedSectors + fatCount * sectorsPerFat; }
    // Boot area, FATs and root directory: everything a format writes.
    std::uint32_t systemSectors() const { return rootDirSector() + rootDirSectors(); }
};

// The layout filling `imageBytes`; none when the size is not whole sectors,
// below kMinVolumeBytes, or more than FAT16 with 32 KB clusters can hold
// (about 2 GB).
std::optional<FatLayout> layoutForImage(std::uint64_t imageBytes);

} // namespace razo::fat
