#pragma once
// Binary command protocol of the TESSEL board's PIC helper. Each frame ends in
// a check byte that is the plain 8-bit sum of the bytes before it (Bcc).
#include "comms/BytePort.h"

#include <cstdint>
#include <string>

namespace razo::tessel {

// Chip type of the PIC's set-type command.
enum class PicChipType : uint8_t {
    AtmelS53 = 1,  // AT89S53 / AT89S8252, programmed by the PIC itself
    T89C51Rx2 = 2, // switched into its own boot loader, line passed through
};

struct PicOutcome {
    int rc = 0;
    std::string text; // the command's outcome text, for the caller to send
};

class PicLink {
public:
    explicit PicLink(comms::BytePort& port) : m_port(port) {}

    // Version query; version receives the four version characters.
    PicOutcome version(char version[4]);
    PicOutcome setType(PicChipType type);
    // Writes n bytes (at most 255) into the AT89S53's program memory. The PIC
    // takes blocks wholly below 0x2000 or wholly within 0x2000-0x2FFF.
    PicOutcome write(unsigned address, const uint8_t* data, int n);
    // Hands the line back to the PIC (the chip behind it leaves its boot loader).
    void handOver();

private:
    // Reads a 3-byte reply to command and checks it; status receives the reply bytes.
    int readReply(uint8_t command, uint8_t reply[3]);

    comms::BytePort& m_port;
};

} // namespace razo::tessel
