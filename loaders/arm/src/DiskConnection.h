#pragma once
// Opening and closing shared by the three disk exports: the port at 115200
// baud, DTR asserted while the board loader runs, and the closing DTR pulse
// that leaves the board in run mode.
#include "razo/LoaderPort.h"
#include "razo/Reporter.h"
#include "razo/loader_types.h"

namespace razo::varnik {

class DiskConnection {
public:
    explicit DiskConnection(Reporter& reporter) : m_reporter(reporter) {}

    // Returns 0, 2143 (port unusable, reported) or 2120 (DTR failed, reported).
    // announce: send "Communication port is initialized." once the port is open.
    int open(const LoaderSettings& settings, bool announce);
    // Gives the board loader 100 ms, then empties the receive buffer (2176 on
    // failure). announce: the initial notification and "Waiting for board to
    // initialize..." before, and a text for a failed purge.
    int wakeBoard(bool announce);
    // pauseFirst: wait 100 ms before the pulse (all but VARNIK_HDD_VerifyVolume).
    void close(bool pauseFirst);
    comms::BytePort& port() { return *m_port; }

private:
    Reporter& m_reporter;
    std::unique_ptr<comms::BytePort> m_port = makeLoaderPort();
    bool m_programMode = false;
};

} // namespace razo::varnik
