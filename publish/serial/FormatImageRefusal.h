#pragma once
// A format must not leave the board with part of a volume. A loader writes
// only the first part of a larger image; that is harmless while everything
// past it is zero bytes (the empty data area of a freshly formatted volume,
// which the board needs no copy of), and a broken volume otherwise.
#include <QString>

namespace razo {

// Empty when a loader that writes at most `loaderBytes` takes all that
// matters of the image at `imagePath`; otherwise the words that refuse the
// format. An image that cannot be read is left to the loader to report.
QString formatImageRefusal(const QString& imagePath, qint64 loaderBytes);

} // namespace razo
