/*
 * Derives from a Target the disk capacity, whether a size fits, and the disk-image size. It also
 * maps image sizes to preformatted image file names. ARM images take the full capacity; 8051
 * images double from 32 KB until they hold the selection.
 */
#include "core/Target.h"

namespace razo {

namespace {

quint32 limited(int diskSizeKb, quint32 limit)
{
    // Zero or negative means the limit itself. ARM DataFlash with diskSize 0 or 2048 gives 1024;
    // with 512 it gives 512.
    if (diskSizeKb <= 0 || quint32(diskSizeKb) > limit)
        return limit;
    return quint32(diskSizeKb);
}

} // namespace

int boardKind(Board board) { return board == Board::Mcs51 ? kBoardKindMcs51 : kBoardKindArm; }

quint32 Target::capacityKb(int diskSizeKb) const
{
    if (!isArm())
        return drive == Drive::Mmc ? 32768 : 512;
    if (drive == Drive::Mmc)
        return limited(diskSizeKb, 32768);
    return limited(diskSizeKb, 1024);
}

bool Target::fits(quint64 bytes, int diskSizeKb) const { return bytes <= quint64(capacityKb(diskSizeKb)) * 1024; }

qint64 Target::imageSizeBytes(int diskSizeKb, quint64 selectedBytes) const
{
    if (isArm())
        return qint64(capacityKb(diskSizeKb)) * 1024;
    // Beyond 2^62 a doubling would overflow; no selection comes near it.
    constexpr qint64 kLargest = qint64(1) << 62;
    qint64 size = 32768;
    // For example, 100000 selected bytes: 32768 becomes 65536 and then 131072, the first size that
    // holds them.
    while (quint64(size) < selectedBytes && size < kLargest)
        size *= 2;
    return size;
}

qint64 imageSizeForTarget(Board board, Drive drive, int diskSizeKb, qint64 selectedBytes)
{
    // Port and drive index play no part in the size, hence the zeros. A negative selection counts
    // as empty and gives 32768 on the 8051 board.
    const Target target{board, 0, 0, drive};
    return target.imageSizeBytes(diskSizeKb, selectedBytes < 0 ? 0 : quint64(selectedBytes));
}

QString preformattedImagePath(const QString& programFolder, qint64 sizeBytes)
{
    return programFolder + QStringLiteral("/FormattedDiskImages/") + preformattedImageName(sizeBytes);
}

QString preformattedImageName(qint64 sizeBytes)
{
    // Sizes are truncated to whole kilobytes before matching, and any size not listed, such as
    // 32768 bytes (32 KB), gets the 1 MB name.
    switch (sizeBytes / 1024) {
    case 64: return QStringLiteral("disk_64K.bin");
    case 128: return QStringLiteral("disk_128K.bin");
    case 256: return QStringLiteral("disk_256K.bin");
    case 512: return QStringLiteral("disk_512K.bin");
    case 1024: return QStringLiteral("disk_1M.bin");
    case 2048: return QStringLiteral("disk_2M.bin");
    case 4096: return QStringLiteral("disk_4M.bin");
    case 8192: return QStringLiteral("disk_8M.bin");
    case 16384: return QStringLiteral("disk_16M.bin");
    // The 32 MB disk size and the MultiMediaCard's default come out as
    // 32768 KB: the image that matches that disk.
    case 32768: return QStringLiteral("disk_32M.bin");
    default: return QStringLiteral("disk_1M.bin");
    }
}

} // namespace razo
