#pragma once
// The size of a board's disk image and the preformatted image that fits it.
#include <QString>
#include <QtGlobal>

#include "publish/BoardKinds.h"

namespace razo {

// Bytes of the disk image for the target:
//  - 8051 board: the smallest power of two that is at least 32768 and not
//    below `selectedBytes`;
//  - ARM board, `diskSizeKb` = D: on an MMC card 33554432 when D is 0 or above
//    32768, else D × 1024; on other drives 1048576 when D is 0 or above 1024,
//    else D × 1024. A negative D counts as 0.
qint64 imageSizeForTarget(Board board, Drive drive, int diskSizeKb, qint64 selectedBytes);

// File name of the preformatted image for an image of `sizeBytes`: chosen by
// the size in KB (64 … 16384, and 32768 for "disk_32M.bin"); "disk_1M.bin"
// for any other size.
QString preformattedImageName(qint64 sizeBytes);
// `programFolder`/FormattedDiskImages/<that name>.
QString preformattedImagePath(const QString& programFolder, qint64 sizeBytes);

} // namespace razo
