#pragma once
// Result codes of the 8051 loader: the shared ones plus its own.
#include "razo/ResultCodes.h"

namespace razo::tessel::code {

using namespace razo;
inline constexpr int PicWrongCommand = kErrPicWrongCommand;

} // namespace razo::tessel::code
