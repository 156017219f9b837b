#pragma once
// TESSEL_HDD_Download: write a raw disk image onto the 8051 board's disk
// through the board loader's disk protocol.
#include "razo/loader_types.h"

namespace razo::tessel {

int downloadDisk(const LoaderSettings& settings, const char* imagePath);

} // namespace razo::tessel
