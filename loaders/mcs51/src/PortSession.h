#pragma once
// One export's serial port: the port object and the copy of the caller's
// settings whose baud rate the loader changes while it searches for the board.
#include "razo/LoaderPort.h"
#include "razo/loader_types.h"

namespace razo::tessel {

class PortSession {
public:
    explicit PortSession(const LoaderSettings& settings);

    comms::BytePort& port() { return *m_port; }
    int baud() const { return m_settings.baud; }

    // Opens the port at baud; true when it is usable.
    bool open(int baud, int timeoutMs);
    // Closes the port and opens it again at baud (the board restarts on it).
    void reopen(int baud);
    // Refreshes the settings copy from the port, so messages show the rate
    // the port really runs at.
    void readBack();

private:
    std::unique_ptr<comms::BytePort> m_port = makeLoaderPort();
    comm_settings m_settings;
};

} // namespace razo::tessel
