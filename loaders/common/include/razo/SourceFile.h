#pragma once
// Opens a file the loaders read (disk image, HEX file, a file for the
// board's FAT) only when it is a regular file. The open does not block, and
// the kind is checked on the opened descriptor: a named pipe would block the
// read for ever and a device such as /dev/zero never ends, even when one is
// swapped in after the caller looked at the name.
#include <cstdio>

namespace razo {

// A stream opened for reading with `mode` ("r" or "rb"), or null with errno
// set (EINVAL for a file that is not regular).
FILE* OpenRegularFile(const char* path, const char* mode);

} // namespace razo
