#pragma once
// Where the disk-image publish builds its temporary image. An installed
// program folder may be read-only, so the image lives in the user's cache
// folder: $XDG_CACHE_HOME (or ~/.cache)/Harkel/Razoziraz/DiskImage/image.bin.
#include <QString>

namespace razo {

QString temporaryImageFolder();
QString temporaryImagePath();

} // namespace razo
