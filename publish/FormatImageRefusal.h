#pragma once
// A format writes its preformatted image whole or not at all: a loader that
// wrote only the first part would leave a volume whose FAT promises more
// disk than was written.
#include <QString>

namespace razo {

// Empty when a loader that writes at most `loaderBytes` takes all
// `imageBytes`; otherwise the words that refuse the format.
inline QString formatImageRefusal(qint64 imageBytes, qint64 loaderBytes)
{
    if (imageBytes <= loaderBytes) return {};
    return QStringLiteral("The disk size needs a formatted disk image of %1 KB, but the board's loader writes at most "
                          "%2 KB. Choose a disk size of at most %2 KB.")
        .arg(imageBytes / 1024)
        .arg(loaderBytes / 1024);
}

} // namespace razo
