#pragma once

#include "../Link.h"

#include <cstdint>
#include <vector>

class ImageFile;

// The TESSEL board's PIC: a small binary protocol at one fixed rate. It
// programs an AT89S53 itself, or switches a T89C51Rx2 into its boot loader
// and passes the line through to it. Frames end in the plain 8-bit sum of
// their bytes.
class PicHelper {
public:
    enum class Chip { AtmelS53, T89C51Rx2 };

    PicHelper(ImageFile &code, Chip chip, int baud) : m_code(code), m_chip(chip), m_baud(baud) {}

    int baud() const { return m_baud; }
    bool idle() const { return m_frame.empty(); }
    void resetFrame() { m_frame.clear(); }

    // True when this byte made the PIC pass the line through to the T89C51Rx2.
    bool onByte(uint8_t byte, Link &link);

private:
    size_t frameLength() const;
    bool execute(Link &link);
    uint8_t setType(uint8_t type) const;
    uint8_t write();
    void reply(std::vector<uint8_t> bytes, const char *name, Link &link);

    ImageFile &m_code;
    Chip m_chip;
    int m_baud;
    std::vector<uint8_t> m_frame;
};
