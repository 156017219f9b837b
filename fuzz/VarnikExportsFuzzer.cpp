// Every export of the ARM loader, with the board's replies from the input.
#include "ExportFuzzing.h"
#include "varnik/varnik.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two blocks: one in a 4 KB sector, one opening the first 32 KB sector.
    static const razo::fuzz::ExportFiles files(":10000000000102030405060708090A0B0C0D0E0F78\n"
                                               ":108000000123456789ABCDEF0123456789ABCDEFF0\n"
                                               ":00000001FF\n",
                                               1300, '\x5A');
    if (size < 1)
        return 0;
    razo::fuzz::ExportRun run(data, size);
    LoaderSettings s = razo::fuzz::ExportRun::settings();
    LoaderCallback callback = &razo::fuzz::ExportRun::callback;
    switch (data[0] % 6) {
    case 0: VARNIK_Download(&s, files.hex.c_str(), callback); break;
    case 1: VARNIK_HDD_Download(&s, files.image.c_str(), callback); break;
    case 2: VARNIK_HDD_DownloadToFAT(&s, files.image.c_str(), "www/index.htm", callback); break;
    case 3: VARNIK_HDD_VerifyVolume(&s, callback); break;
    case 4: VARNIK_SetMode(&s, data[0] & 0x80 ? 1 : 0); break;
    case 5: VARNIK_HDD_VerifyVolume(&s, nullptr); break;
    }
    return 0;
}
