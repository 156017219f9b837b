/*
 * Simulates the T89C51Rx2 boot loader on the serial link. onByte locks the rate on the first
 * reachable 'U', answers later 'U's, echoes every record character and collects a record until its
 * length byte says it is complete. onRecord checks the hex digits, the length and the checksum,
 * and execute passes the record by type to a write into the image, the special-byte commands or a
 * display of code bytes. Replies go out through answer, where fault-plan entries named after the
 * command can silence or cut them. restart and lineRateChanged drop the lock and any partial
 * record.
 */
#include "T89BootLoader.h"

#include "../FaultPlan.h"
#include "../ImageFile.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int ProbeBaud = 19200;
constexpr uint8_t RecordData = 0x00;
constexpr uint8_t RecordWriteSpecial = 0x03;
constexpr uint8_t RecordDisplay = 0x04;
constexpr uint8_t RecordReadSpecial = 0x05;
const std::string Accepted = ".\r\n";
const std::string Refused = "X\r\n"; // what the chip answers a bad record with

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Decodes the record's hex pairs after ':'; false on a bad digit.
bool decode(const std::string &record, std::vector<uint8_t> &bytes)
{
    for (size_t i = 1; i + 1 < record.size(); i += 2) {
        int high = hexValue(record[i]);
        int low = hexValue(record[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(uint8_t(high * 16 + low));
    }
    return true;
}

std::string hex2(unsigned value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

} // namespace

T89BootLoader::T89BootLoader(ImageFile &code, int fastestBaud) : m_code(code), m_fastestBaud(fastestBaud) {}

void T89BootLoader::restart()
{
    m_lockedBaud = 0;
    m_record.clear();
}

void T89BootLoader::lineRateChanged(int baud)
{
    // Any rate other than 19200 marks 19200 as left. A return to 19200 after a record was served
    // elsewhere makes that rate lockable again.
    if (baud != ProbeBaud) {
        m_left19200 = true;
    } else if (m_servedElsewhere) {
        // Back at the probing rate after a finished download at another
        // rate: the next download probes at 19200 again.
        m_left19200 = m_servedElsewhere = false;
    }
    // The loaders only change the rate by reopening the port, which restarts
    // the board, even when the simulator misses the short close.
    restart();
}

bool T89BootLoader::canLockAt(int baud) const
{
    // Example with m_fastestBaud 9600: 4800 always locks, 19200 locks only while m_left19200 is
    // false, 38400 never locks, and a rate of zero or below never locks.
    return baud > 0 && (baud <= m_fastestBaud || (baud == ProbeBaud && !m_left19200));
}

void T89BootLoader::onByte(uint8_t byte, Link &link)
{
    const int baud = link.baud();
    if (m_lockedBaud == 0) {
        // Autobaud: only a 'U' at a rate the chip can reach locks it.
        if (byte != 'U' || !canLockAt(baud))
            return;
        // The locking 'U' falls through and is answered with 'U' below, as any 'U' between records
        // is.
        m_lockedBaud = baud;
    } else if (baud != m_lockedBaud) {
        return; // garbage at this rate
    }
    if (m_record.empty()) {
        if (byte == 'U') {
            // A CommandId fault answers '?' and a Silent fault answers nothing. Any other fault
            // taken here still lets the 'U' reply go out.
            auto fault = link.faults().take({"u"});
            if (fault && fault->kind == FaultKind::CommandId)
                link.send(uint8_t('?'));
            else if (!fault || fault->kind != FaultKind::Silent)
                link.send(uint8_t('U'));
            return;
        }
        if (byte != ':')
            return;
    }
    m_record.push_back(char(byte));
    link.send(byte);
    if (m_record.size() == 3) {
        int high = hexValue(m_record[1]);
        int low = hexValue(m_record[2]);
        // The count byte gives the data length, and the record adds the count, two address bytes,
        // a type and a checksum, all as hex pairs after ':'. Count 16 gives 1 + 2 * 21 = 43
        // characters. A bad digit sets 3, so the record ends now and is refused.
        m_recordLength = (high < 0 || low < 0) ? 3 : 1 + 2 * size_t(high * 16 + low + 5);
    }
    if (m_record.size() >= 3 && m_record.size() >= m_recordLength)
        onRecord(link);
}

void T89BootLoader::onRecord(Link &link)
{
    std::vector<uint8_t> bytes;
    const bool parsed = decode(m_record, bytes) && bytes.size() >= 5;
    m_record.clear();
    uint8_t sum = 0;
    for (uint8_t b : bytes)
        sum = uint8_t(sum + b);
    // The sum of all bytes, checksum included, must be zero modulo 256, and the count must match.
    // ":0100000055AA" decodes to six bytes summing to 0x100 and passes.
    if (!parsed || sum != 0 || bytes[0] + 5u != bytes.size()) {
        link.trace("t89: bad record");
        link.send(Refused);
        return;
    }
    if (m_lockedBaud != ProbeBaud)
        m_servedElsewhere = true;
    const uint16_t address = uint16_t(bytes[1] << 8 | bytes[2]);
    // The data starts after the count, address and type bytes. bytes[0] is its length, so the
    // checksum stays out of it.
    std::string reply = execute(bytes[3], address, bytes.data() + 4, bytes[0], link);
    if (!reply.empty())
        link.send(reply);
}

// The reply of a record, or empty when it was answered already or not at all.
std::string T89BootLoader::execute(uint8_t type, uint16_t address, const uint8_t *data, int count, Link &link)
{
    switch (type) {
    case RecordData:
        if (link.faults().take(FaultKind::Status, {"data"}))
            return Refused;
        m_code.write(address, std::span(data, size_t(count)));
        answer(Accepted, "data", link);
        return {};
    case RecordWriteSpecial: return writeSpecial(data, count, link);
    case RecordDisplay: return display(data, count, link);
    case RecordReadSpecial: return readSpecial(data, count, link);
    default: return Refused;
    }
}

std::string T89BootLoader::readSpecial(const uint8_t *data, int count, Link &link)
{
    // Only a two-byte request of 0x07 followed by 0x01 (status byte) or 0x02 (boot vector) is
    // served.
    if (count != 2 || data[0] != 0x07 || (data[1] != 0x01 && data[1] != 0x02))
        return Refused;
    const bool vector = data[1] == 0x02;
    const char *name = vector ? "vector" : "statusbyte";
    unsigned value = vector ? m_bootVector : m_statusByte;
    auto fault = link.faults().take(FaultKind::Status, {name});
    if (fault)
        value = unsigned(*fault->value);
    // Like the display reply, the value comes after a line end.
    answer("\r\n" + hex2(value) + ".", name, link);
    return {};
}

std::string T89BootLoader::writeSpecial(const uint8_t *data, int count, Link &link)
{
    const char *name = nullptr;
    // There are three command shapes, each with a name used for fault matching. Any other length
    // or prefix is refused before any state changes.
    if (count == 2 && data[0] == 0x04 && data[1] == 0x00)
        name = "erasesbv";
    else if (count == 3 && data[0] == 0x06 && data[1] == 0x01)
        name = "setvector";
    else if (count == 3 && data[0] == 0x06 && data[1] == 0x00)
        name = "clearstatus";
    else
        return Refused;
    if (link.faults().take(FaultKind::Status, {name}))
        return Refused;
    if (data[0] == 0x04) {
        m_bootVector = m_statusByte = 0xFF;
    } else if (data[1] == 0x01) {
        m_bootVector = data[2];
    } else {
        m_statusByte = data[2];
    }
    answer(Accepted, name, link);
    return {};
}

std::string T89BootLoader::display(const uint8_t *data, int count, Link &link)
{
    const unsigned start = unsigned(data[0] << 8 | data[1]);
    const unsigned end = unsigned(data[2] << 8 | data[3]);
    if (count != 5 || end < start)
        return Refused;
    // Example: start 0x0100 and end 0x0101 read two bytes and reply "\r\n0100=" followed by four
    // hex digits and a line end.
    std::vector<uint8_t> bytes(end - start + 1);
    m_code.read(start, bytes);
    char head[8];
    std::snprintf(head, sizeof head, "%04X=", start);
    std::string reply = std::string("\r\n") + head;
    for (uint8_t b : bytes)
        reply += hex2(b);
    answer(reply + "\r\n", "display", link);
    return {};
}

// Sends a reply, shaped by a silent or partial fault on the named command.
void T89BootLoader::answer(std::string reply, const char *name, Link &link)
{
    // A null name takes no fault. Silent is looked for first, so a command with both kinds of
    // fault takes only the Silent one this time.
    std::optional<Fault> fault;
    if (name) {
        fault = link.faults().take(FaultKind::Silent, {name});
        if (!fault)
            fault = link.faults().take(FaultKind::Partial, {name});
    }
    auto shaped = FaultPlan::shape(std::vector<uint8_t>(reply.begin(), reply.end()), fault);
    link.send(std::span<const uint8_t>(shaped));
}
