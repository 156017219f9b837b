#pragma once
// Sends the loaded image to the detected chip, block by block, and afterwards
// makes sure the boot loader starts the program.
#include "Detection.h"
#include "comms/BytePort.h"
#include "razo/Reporter.h"

#include <cstdint>

namespace razo::tessel {

class Mcs51Image;

class ProgramTransfer {
public:
    ProgramTransfer(comms::BytePort& port, Reporter& reporter, const Mcs51Image& image, TargetKind kind)
        : m_port(port), m_reporter(reporter), m_image(image), m_kind(kind)
    {
    }

    // Writes the blocks; 0 when it ended normally (also after a stop answer or
    // at the 0xF7FF limit), else the export's result (texts already sent).
    int sendBlocks(const char* path);
    // Boot vector 0xFC and status byte 0x00 make the boot loader hand over
    // to the program on the next reset.
    int programBootVector();

private:
    int sendBlock(unsigned address, int n);
    int writeSpecialBytes();

    comms::BytePort& m_port;
    Reporter& m_reporter;
    const Mcs51Image& m_image;
    TargetKind m_kind;
};

} // namespace razo::tessel
