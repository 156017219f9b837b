#pragma once
// The opening common to both downloads: RTS asserted holds the board in
// program mode; then the initial notification, time for the board to start,
// and an empty receive buffer.
#include "comms/BytePort.h"
#include "razo/Reporter.h"

namespace razo::tessel {

// 0, or the export's result after its failure text was sent.
int enterProgramMode(comms::BytePort& port, Reporter& reporter);

} // namespace razo::tessel
