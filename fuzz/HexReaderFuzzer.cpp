// The HEX / S-record reader on arbitrary files, in each of its formats, with
// a store callback that keeps the records inside a 64 KB image as both
// loaders do.
#include "FuzzFiles.h"
#include "razo/HexReader.h"

#include <cstring>
#include <vector>

namespace {

struct Image {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(0x10000, 0xFF);
};

int store(void* context, long address, int count, const unsigned char* data)
{
    auto* image = static_cast<Image*>(context);
    if (address < 0 || count < 1 || count > 255 || address + count > static_cast<long>(image->bytes.size()))
        return 1;
    std::memcpy(image->bytes.data() + address, data, static_cast<size_t>(count));
    return 0;
}

int report(void*, int, const char* text)
{
    // Every message must be a proper string.
    return static_cast<int>(std::strlen(text)) < 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = razo::fuzz::writeScratchFile("input.hex", data, size);
    for (int format : {razo::HexFormatIntel, razo::HexFormatMotorola, razo::HexFormatIntelSegment}) {
        Image image;
        razo::ReadHexFile(&image, path.c_str(), format, store, report);
        razo::ReadHexFile(&image, path.c_str(), format, store, nullptr);
    }
    return 0;
}
