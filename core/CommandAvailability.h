#pragma once
// Which commands are available, by the view's busy flag and the board.
#include "core/CommandIds.h"
#include "core/Target.h"

namespace razo {

namespace CommandAvailability {

// A board or FTP operation is running.
bool greyedWhileBusy(int command);
// Commands the 8051 board does not support.
bool greyedForMcs51(int command);
bool isEnabled(int command, bool busy, Board board);

} // namespace CommandAvailability

} // namespace razo
