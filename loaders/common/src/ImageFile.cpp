/*
 * Reads a whole file, up to capacity bytes, into the caller's buffer and reports the outcome
 * through LoaderReport. *size is zeroed first, so it stays 0 on every failure.
 */
#include "razo/ImageFile.h"

#include "razo/LoaderReport.h"
#include "razo/LoaderTexts.h"
#include "razo/ResultCodes.h"
#include "razo/SourceFile.h"

#include <cstdio>

namespace razo {

int ReadImageFile(const char* path, unsigned char* buffer, size_t capacity, size_t* size)
{
    *size = 0;
    if (!path || !*path) {
        LoaderReport::text("%s", text::NoFileName);
        return kErrNoFileName;
    }
    FILE* file = OpenRegularFile(path, "rb");
    if (!file) {
        LoaderReport::text(text::OpenFileFailed, path);
        return kErrOpenFile;
    }
    size_t got = 0;
    // fread may return fewer bytes than asked, hence the loop. Bytes beyond capacity are left
    // unread without an error.
    while (got < capacity) {
        size_t n = std::fread(buffer + got, 1, capacity - got, file);
        if (n == 0)
            break;
        got += n;
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // A read error is reported as an empty file even when some bytes arrived.
    if (got == 0 || failed) {
        LoaderReport::text(text::EmptyFile, path);
        return kErrEmptyFile;
    }
    *size = got;
    LoaderReport::text("%s", text::ReadFileOk);
    return 0;
}

} // namespace razo
