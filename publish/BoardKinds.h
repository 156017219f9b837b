#pragma once
// Board and drive kinds for the disk-image sizes.

namespace razo {

enum class Board { Mcs51, Arm };
enum class Drive { Ram = 0, Flash = 1, Eeprom = 2, Mmc = 3, DataFlash = 4 };

} // namespace razo
