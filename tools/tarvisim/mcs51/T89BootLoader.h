#pragma once

#include "../Link.h"

#include <cstdint>
#include <string>

class ImageFile;

// The T89C51Rx2's serial boot loader: autobaud on 'U', then Intel HEX
// records in ASCII, every character echoed, each record answered once its
// checksum has arrived. It locks onto the rate of the first 'U' after a
// restart; it can lock onto any rate up to its fastest one (the crystal
// limits it), and onto 19200 until the PC has moved the line away from 19200
// (the boards are first probed there; a download that ended at another rate
// makes the next return to 19200 a new probe).
class T89BootLoader {
public:
    T89BootLoader(ImageFile &code, int fastestBaud);

    // Reset line pulsed (the PC reopened its port): autobaud starts again.
    void restart();
    void lineRateChanged(int baud);
    // Not inside a record: a byte here would start a new one.
    bool idle() const { return m_record.empty(); }

    void onByte(uint8_t byte, Link &link);

    uint8_t bootVector() const { return m_bootVector; }
    uint8_t statusByte() const { return m_statusByte; }

private:
    bool canLockAt(int baud) const;
    void onRecord(Link &link);
    std::string execute(uint8_t type, uint16_t address, const uint8_t *data, int count, Link &link);
    std::string readSpecial(const uint8_t *data, int count, Link &link);
    std::string writeSpecial(const uint8_t *data, int count, Link &link);
    std::string display(const uint8_t *data, int count, Link &link);
    void answer(std::string reply, const char *name, Link &link);

    ImageFile &m_code;
    int m_fastestBaud;
    int m_lockedBaud = 0;
    bool m_left19200 = false;
    bool m_servedElsewhere = false; // a record was answered at a rate other than 19200
    std::string m_record;           // characters of the record being received
    size_t m_recordLength = 0;
    uint8_t m_bootVector = 0xFF; // erased chip
    uint8_t m_statusByte = 0xFF;
};
