#pragma once
// Where the parts of a FAT12 or FAT16 volume lie in an image of a given size.
//
// The choices follow dosfstools' mkfs.fat for a fixed disk, so a volume we
// make looks like the preformatted images the build makes with it: 512-byte
// sectors, one reserved sector, two FATs, 512 root directory entries, four
// sectors per cluster to start with and doubled until the cluster count suits
// FAT12 or FAT16 (FAT12 while it can), and above 4 MB every structure aligned
// to the cluster size. Images that leave mkfs.fat's defaults too little room
// for data (below about 52 KB) get a floppy's layout instead: 112 root entries
// and one sector per cluster.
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
