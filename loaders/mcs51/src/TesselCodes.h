#pragma once
// Result codes of the 8051 loader: the shared ones plus its own.
#include "razo/ResultCodes.h"

namespace tessel::code {

using namespace razo;
inline constexpr int PicWrongCommand = 2174; // a PIC reply began with another command byte

} // namespace tessel::code
