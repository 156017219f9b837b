#pragma once
// Where the disk-image publish builds its temporary images. An installed
// program folder may be read-only, so they live in the user's cache folder:
// $XDG_CACHE_HOME (or ~/.cache)/Harkel/Razoziraz/DiskImage. Every run builds
// its own image there, so two runs at once never share one.
#include <QString>

#include <system_error>

namespace razo {

QString temporaryImageFolder();

// Creates a new image file of `sizeBytes` in `folder` (made when missing),
// named "image-<PID>-XXXXXX.bin": created exclusively (a file or link
// planted at the name is never opened), readable by the user alone. Images
// that runs which have ended left behind are removed first. The system's
// error when it cannot be made.
std::error_code createTemporaryImage(const QString& folder, qint64 sizeBytes, QString& imagePath);

} // namespace razo
