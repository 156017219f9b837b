// The disk-image reader on arbitrary files, with a capacity taken from the
// input so that cut and uncut reads both happen.
#include "FuzzFiles.h"
#include "razo/ImageFile.h"
#include "razo/LoaderReport.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void callback(int, LoaderMessage* message)
{
    if (message->text && std::strlen(message->text) > 511)
        std::abort(); // texts are cut at 511 characters
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    size_t capacity = data[0] * 16u;
    std::string path = razo::fuzz::writeScratchFile("input.img", data + 1, size - 1);
    std::vector<unsigned char> buffer(capacity + 1, 0xEE);
    razo::CallbackScope scope(callback);
    size_t got = 0;
    int rc = razo::ReadImageFile(path.c_str(), buffer.data(), capacity, &got);
    if (got > capacity || buffer[capacity] != 0xEE || (rc == 0) != (got > 0))
        std::abort();
    return 0;
}
