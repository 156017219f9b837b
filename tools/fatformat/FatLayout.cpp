#include "tools/fatformat/FatLayout.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace razo::fat {

namespace {

constexpr std::uint32_t kFatCount = 2;
constexpr std::uint32_t kReservedSectors = 1;
constexpr std::uint32_t kMaxSectorsPerCluster = 64; // 32 KB clusters
// mkfs.fat's defaults, which decide the FAT type.
constexpr std::uint32_t kMkfsRootEntries = 512;
constexpr std::uint32_t kMkfsFirstSectorsPerCluster = 4;
// Root directory: 512 entries, or a 64th of a small volume but at least a
// floppy's 112 entries.
constexpr std::uint32_t kMaxRootSectors = 512 * kDirEntrySize / kSectorSize;
constexpr std::uint32_t kMinRootSectors = 112 * kDirEntrySize / kSectorSize;
constexpr std::uint32_t kVolumeSectorsPerRootSector = 64;
// Volumes up to a floppy's size are not aligned.
constexpr std::uint32_t kAlignAboveSectors = 8192;
// Cluster counts: fewer than 4085 make FAT12 whatever the boot sector says,
// and Windows takes up to 4086 for FAT12, so FAT16 starts at 4087; the last
// sixteen values of a FAT entry are reserved, bad-cluster and end marks.
constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMinFat16Clusters = 4087;
constexpr std::uint32_t kMaxFat16Clusters = 65524;

std::uint32_t alignUp(std::uint32_t sectors, std::uint32_t clusterSectors, bool align)
{
    return align ? (sectors + clusterSectors - 1) / clusterSectors * clusterSectors : sectors;
}

std::uint64_t fatBytes(FatType type, std::uint64_t entries)
{
    return type == FatType::Fat12 ? (entries * 3 + 1) / 2 : entries * 2;
}

bool clusterCountSuits(FatType type, std::uint32_t clusters)
{
    if (type == FatType::Fat12)
        return clusters >= 1 && clusters <= kMaxFat12Clusters;
    return clusters >= kMinFat16Clusters && clusters <= kMaxFat16Clusters;
}

// The shortest FAT of `type` that has an entry for every cluster the rest of
// `room` (sectors for the FATs and the data) leaves; false when none does.
bool fitFat(FatType type, std::uint32_t room, std::uint32_t clusterSectors, bool align, FatLayout& layout)
{
    for (std::uint32_t wanted = 1;; ++wanted) {
        const std::uint32_t fatSectors = alignUp(wanted, clusterSectors, align);
        if (std::uint64_t(kFatCount) * fatSectors >= room)
            return false;
        const std::uint32_t clusters = (room - kFatCount * fatSectors) / clusterSectors;
        if (fatBytes(type, std::uint64_t(clusters) + 2) <= std::uint64_t(fatSectors) * kSectorSize) {
            if (!clusterCountSuits(type, clusters))
                return false;
            layout.sectorsPerFat = fatSectors;
            layout.clusterCount = clusters;
            return true;
        }
    }
}

// The first cluster size from `firstClusterSectors` up at which a FAT of one
// of `types` (tried in order) fits the volume.
std::optional<FatLayout> chooseLayout(std::uint32_t totalSectors, std::uint32_t rootSectorsWanted,
                                      std::uint32_t firstClusterSectors, std::initializer_list<FatType> types)
{
    const bool align = totalSectors > kAlignAboveSectors;
    for (std::uint32_t clusterSectors = firstClusterSectors; clusterSectors <= kMaxSectorsPerCluster;
         clusterSectors *= 2) {
        FatLayout layout;
        layout.totalSectors = totalSectors;
        layout.sectorsPerCluster = clusterSectors;
        layout.fatCount = kFatCount;
        layout.reservedSectors = alignUp(kReservedSectors, clusterSectors, align);
        const std::uint32_t rootSectors = alignUp(rootSectorsWanted, clusterSectors, align);
        layout.rootEntries = rootSectors * kSectorSize / kDirEntrySize;
        if (std::uint64_t(layout.reservedSectors) + rootSectors >= totalSectors)
            return std::nullopt;
        const std::uint32_t room = totalSectors - layout.reservedSectors - rootSectors;
        for (FatType type : types) {
            layout.type = type;
            if (fitFat(type, room, clusterSectors, align, layout))
                return layout;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<FatLayout> layoutForImage(std::uint64_t imageBytes)
{
    if (imageBytes % kSectorSize != 0 || imageBytes < kMinVolumeBytes ||
        imageBytes / kSectorSize > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    const auto totalSectors = std::uint32_t(imageBytes / kSectorSize);
    // The FAT type is the one mkfs.fat's defaults give; within it the
    // clusters are as small as the type allows.
    const std::optional<FatLayout> mkfsLayout = chooseLayout(
        totalSectors, kMkfsRootEntries * kDirEntrySize / kSectorSize, kMkfsFirstSectorsPerCluster,
        {FatType::Fat12, FatType::Fat16});
    if (!mkfsLayout)
        return std::nullopt;
    const std::uint32_t rootSectors = std::clamp(totalSectors / kVolumeSectorsPerRootSector, kMinRootSectors,
                                                 kMaxRootSectors);
    return chooseLayout(totalSectors, rootSectors, 1, {mkfsLayout->type});
}

} // namespace razo::fat
