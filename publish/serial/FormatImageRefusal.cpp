/*
 * Decides whether a format image fits its loader: an image no larger than the limit passes at
 * once; a larger one passes only when every byte past the limit is zero. For example, a 1536 KB
 * image with a 1024 KB loader has its last 512 KB scanned, and one nonzero byte gives the refusal
 * naming 1536 and 1024 KB.
 */
#include "publish/serial/FormatImageRefusal.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace razo {

namespace {

// Whether the bytes from `offset` to the end are all zero.
bool zeroFrom(QFile& file, qint64 offset)
{
    if (!file.seek(offset))
        return false;
    // Reads 1 MiB at a time, so memory stays bounded whatever the image size.
    constexpr qint64 kChunk = 1 << 20;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        // A read that returns nothing before the end counts as not zero, which refuses the format.
        if (chunk.isEmpty())
            return false;
        if (std::any_of(chunk.begin(), chunk.end(), [](char byte) { return byte != 0; }))
            return false;
    }
    return true;
}

} // namespace

QString formatImageRefusal(const QString& imagePath, qint64 loaderBytes)
{
    QFile file(imagePath);
    const qint64 imageBytes = file.size();
    // A missing file has size 0 and passes here; one that cannot be opened also passes, leaving
    // the error to the loader.
    if (imageBytes <= loaderBytes || !file.open(QIODevice::ReadOnly) || zeroFrom(file, loaderBytes))
        return {};
    return QStringLiteral("The disk size needs a formatted disk image of %1 KB, but the board's loader writes at most "
                          "%2 KB. Choose a disk size of at most %2 KB.")
        .arg(imageBytes / 1024)
        .arg(loaderBytes / 1024);
}

} // namespace razo
