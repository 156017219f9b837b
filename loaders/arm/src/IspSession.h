#pragma once
// The LPC2000 ISP boot-loader dialogue as named steps. Each step returns 0
// or its failure code: the port's code for a failed write or read, 2143 for
// an answer other than the one expected. Texts are the caller's business.
#include "comms/BytePort.h"

#include <string>

namespace razo::varnik {

class FlashImage;

class IspSession {
public:
    explicit IspSession(comms::BytePort& port) : m_port(port) {}

    int synchronize();
    int setFrequency();
    int echoOff();
    // Boot loader version as "major.minor" text pieces.
    int readVersion(std::string& first, std::string& second);
    int readPartId(std::string& partId);
    int unlock();

    // Writes the block at flash address and the bytes up to the next multiple
    // of 12 into the boot loader's RAM buffer, uuencoded, with checksums.
    int writeRam(const FlashImage& image, long address, int delayMs);
    int prepareSectors(int first, int last);
    int eraseSectors(int first, int last);
    int copyToFlash(long flashAddress);

    static constexpr unsigned long kRamBuffer = 0x40000200; // boot loader leaves RAM from here free

private:
    int send(const std::string& text);
    // Reads exactly expected.size() bytes, each within the port timeout.
    int expect(const std::string& expected);
    // A reply line without CR/LF; at most 16 bytes, ended once CR and LF arrived.
    int readLine(std::string& line);
    int command(const std::string& text); // send, then "0\r\n"
    // For commands sent while the boot loader still echoes: text, its echo, reply.
    int echoedCommand(const std::string& text, const std::string& reply);
    int tryOnce();
    int restartBoard();

    comms::BytePort& m_port;
};

} // namespace razo::varnik
