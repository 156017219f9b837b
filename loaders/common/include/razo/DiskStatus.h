#pragma once
// Texts of the board loader's disk-protocol status byte.

namespace razo {

// "Success.", "Cannot erase hard drive.", ...; unknown values have a text too.
const char* diskStatusText(int status);

} // namespace razo
