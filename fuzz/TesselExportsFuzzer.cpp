// Every export of the 8051 loader, with the board's replies from the input.
#include "ExportFuzzing.h"
#include "tessel/tessel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Data above the vector area (so the vectors are redirected), two blocks.
    static const razo::fuzz::ExportFiles files(":10010000000102030405060708090A0B0C0D0E0F77\n"
                                               ":03011000AABBCCBB\n"
                                               ":00000001FF\n",
                                               1000, '\x3C');
    if (size < 1)
        return 0;
    razo::fuzz::ExportRun run(data, size);
    LoaderSettings s = razo::fuzz::ExportRun::settings();
    LoaderCallback callback = &razo::fuzz::ExportRun::callback;
    switch (data[0] % 4) {
    case 0: TESSEL_Download(&s, files.hex.c_str(), callback); break;
    case 1: TESSEL_HDD_Download(&s, files.image.c_str(), callback); break;
    case 2: TESSEL_SetMode(&s, data[0] & 0x80 ? 1 : 0); break;
    case 3: TESSEL_Download(&s, files.hex.c_str(), nullptr); break;
    }
    return 0;
}
