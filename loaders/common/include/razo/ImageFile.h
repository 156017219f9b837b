#pragma once
// Raw disk-image reader of the disk exports: reads at most capacity bytes of
// a file into buffer and always reports its outcome text through the
// callback in progress ("Read From File OK" or the failure).
#include <cstddef>

namespace razo {

// 0, kErrNoFileName, kErrOpenFile or kErrEmptyFile. size receives the number
// of bytes read; a longer file is cut at capacity without a message.
int ReadImageFile(const char* path, unsigned char* buffer, size_t capacity, size_t* size);

} // namespace razo
