/*
 * Works out image sizes by board and drive, and maps a size to the name of a preformatted image
 * file in the program folder.
 */
#include "publish/DiskImageSize.h"

namespace razo {

namespace {

constexpr qint64 kSmallestImage = 32768;
// Beyond this a doubling would overflow; no selection comes near it.
constexpr qint64 kLargestImage = qint64(1) << 62;

constexpr qint64 kMmcDefaultBytes = 33554432;
constexpr int kMmcLargestKb = 32768;
constexpr qint64 kOtherDefaultBytes = 1048576;
constexpr int kOtherLargestKb = 1024;

struct PreformattedImage {
    qint64 kilobytes;
    const char* name;
};

constexpr PreformattedImage kPreformattedImages[] = {
    {64, "disk_64K.bin"},   {128, "disk_128K.bin"}, {256, "disk_256K.bin"},
    {512, "disk_512K.bin"}, {1024, "disk_1M.bin"},  {2048, "disk_2M.bin"},
    {4096, "disk_4M.bin"},  {8192, "disk_8M.bin"},  {16384, "disk_16M.bin"},
    // The "32 MB" disk size and an MMC card's default both come out as 32768 KB.
    {32768, "disk_32M.bin"},
};
constexpr char kFallbackImage[] = "disk_1M.bin";

} // namespace

qint64 imageSizeForTarget(Board board, Drive drive, int diskSizeKb, qint64 selectedBytes)
{
    if (board == Board::Mcs51) {
        qint64 size = kSmallestImage;
        // With 100000 selected bytes the size goes 32768, 65536, 131072 and stops. Zero or
        // negative input stays at 32768.
        while (size < selectedBytes && size < kLargestImage)
            size *= 2;
        return size;
    }
    // A negative size is treated as 0, which picks the drive's default below.
    const int kb = diskSizeKb < 0 ? 0 : diskSizeKb;
    if (drive == Drive::Mmc)
        return kb == 0 || kb > kMmcLargestKb ? kMmcDefaultBytes : qint64(kb) * 1024;
    return kb == 0 || kb > kOtherLargestKb ? kOtherDefaultBytes : qint64(kb) * 1024;
}

QString preformattedImageName(qint64 sizeBytes)
{
    // Integer division drops any partial kilobyte. A 32768-byte image is 32 KB, which is not in
    // the table, so it falls back to disk_1M.bin.
    const qint64 kilobytes = sizeBytes / 1024;
    for (const PreformattedImage& image : kPreformattedImages) {
        if (image.kilobytes == kilobytes)
            return QString::fromLatin1(image.name);
    }
    return QString::fromLatin1(kFallbackImage);
}

QString preformattedImagePath(const QString& programFolder, qint64 sizeBytes)
{
    return programFolder + QStringLiteral("/FormattedDiskImages/") + preformattedImageName(sizeBytes);
}

} // namespace razo
