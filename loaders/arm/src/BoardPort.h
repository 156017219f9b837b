#pragma once
// Opening and mode switching shared by every export of the library.
#include "comms/BytePort.h"
#include "razo/Reporter.h"
#include "razo/loader_types.h"

namespace razo::varnik {

constexpr int kLoaderBaud = 115200; // every export but VARNIK_SetMode talks at this rate

// The port-error message of ShowCommPortErrMsg: the port that cannot be
// opened and where to choose another, and between them `reason` (a port in
// use, a refused permission) when there is one; or that there are no ports.
void showPortError(const char* portName, const char* reason);

// Opens the settings' port at 115200 baud with the given read timeout. A
// port that cannot be opened is reported as ShowCommPortErrMsg does, with
// the port's reason; 2143.
int openBoardPort(comms::BytePort& port, const LoaderSettings& settings, int timeoutMs);

// Asserts DTR (the board's program mode); a failure is reported; 2120.
int enterProgramMode(comms::BytePort& port, Reporter& reporter);

// Empties the receive buffer; with report, a failure is reported; 2176.
int purgeInput(comms::BytePort& port, Reporter& reporter, bool report);

} // namespace razo::varnik
