#pragma once
// TESSEL_Download: load the HEX file, find the board, send the program.
#include "razo/loader_types.h"

namespace razo::tessel {

int downloadProgram(const LoaderSettings& settings, const char* hexPath);

} // namespace razo::tessel
