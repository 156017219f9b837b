#pragma once
// The 8051 board loader's disk commands: the "Hard Drive Set Type" handshake,
// Erase and Write.
#include "comms/BytePort.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace razo::tessel {

struct DiskOutcome {
    int rc = 0;
    std::string text; // outcome text, for the caller to send
};

class DiskLink {
public:
    explicit DiskLink(comms::BytePort& port) : m_port(port) {}

    // Three RTS pulses, each followed by a 0xA5 exchange; the last one counts.
    DiskOutcome handshake();
    DiskOutcome erase();
    DiskOutcome write(uint32_t address, const unsigned char* data, size_t length);
    comms::BytePort& port() { return m_port; }

private:
    int exchange(unsigned char* answer);
    // Reads the 3-byte reply to command into reply; 0 or the failure code.
    int readReply(unsigned char command, unsigned char reply[3]);

    comms::BytePort& m_port;
};

} // namespace razo::tessel
