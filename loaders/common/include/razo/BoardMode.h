#pragma once
// The SetMode exports of both libraries: one modem line holds the board in
// program mode (asserted) or lets it run (released). The port is opened with
// the caller's settings as they are, baud rate included, and closed again.
#include "razo/loader_types.h"

namespace razo {

enum class ModeLine { Dtr, Rts };

// mode 0: assert the line, otherwise release it. 0, or 2120 / 2121 after
// "Error changing to pgm mode, ec=%d" / "Error changing to run mode, ec=%d"
// (through the callback of an operation in progress, if any).
int setBoardMode(const LoaderSettings& settings, int mode, ModeLine line);

} // namespace razo
