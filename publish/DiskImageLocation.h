#pragma once
// Where the disk-image publish builds its temporary image. An installed
// program folder may be read-only, so the image lives in the user's cache
// folder: $XDG_CACHE_HOME (or ~/.cache)/Harkel/Razoziraz/DiskImage/image.bin.
#include <QString>
#include <system_error>

namespace razo {

QString temporaryImageFolder();
QString temporaryImagePath();

// Makes the folder of `imagePath` (an existing one is fine) and removes an old
// image (a missing one is fine); the system's error otherwise.
std::error_code prepareTemporaryImage(const QString& imagePath);

} // namespace razo
