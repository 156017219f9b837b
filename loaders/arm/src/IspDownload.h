#pragma once
#include "razo/loader_types.h"

namespace razo::varnik {

// VARNIK_Download: loads the HEX file and programs it through the ISP boot loader.
int ispDownload(const LoaderSettings& settings, const char* hexPath);

} // namespace razo::varnik
