#include "razo/ImageFile.h"

#include "razo/LoaderReport.h"
#include "razo/ResultCodes.h"

#include <cstdio>

namespace razo {

int ReadImageFile(const char* path, unsigned char* buffer, size_t capacity, size_t* size)
{
    *size = 0;
    if (!path || !*path) {
        LoaderReport::text("No filename has been specified");
        return kErrNoFileName;
    }
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        LoaderReport::text("ERROR: Opening file '%s'", path);
        return kErrOpenFile;
    }
    size_t got = 0;
    while (got < capacity) {
        size_t n = std::fread(buffer + got, 1, capacity - got, file);
        if (n == 0)
            break;
        got += n;
    }
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (got == 0 || failed) {
        LoaderReport::text("ERROR: File '%s' has 0 size or could not be read", path);
        return kErrEmptyFile;
    }
    *size = got;
    LoaderReport::text("Read From File OK");
    return 0;
}

} // namespace razo
