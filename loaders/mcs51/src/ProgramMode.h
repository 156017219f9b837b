#pragma once
// The opening common to both downloads: RTS asserted holds the board in
// program mode; then the initial notification, time for the board to start,
// and an empty receive buffer.
class CComms;

namespace tessel {

class Reporter;

// 0, or the export's result after its failure text was sent.
int enterProgramMode(CComms& port, Reporter& reporter);

} // namespace tessel
