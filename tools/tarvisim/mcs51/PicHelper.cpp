/*
 * Models the PIC's binary protocol on TESSEL. Frames are gathered byte by byte at the PIC's rate,
 * and their length follows from the command byte. Each frame is checked with an 8-bit additive
 * sum, executed, and answered with the command, a status and a check byte. Only an accepted set
 * type 2 tells the caller to pass the line on; writes reach the code image only for an AT89S53.
 */
#include "PicHelper.h"

#include "../FaultPlan.h"
#include "../ImageFile.h"

namespace {

constexpr uint8_t SetTypeCommand = 0x01;
constexpr uint8_t WriteCommand = 0x02;
constexpr uint8_t VersionCommand = 0x05;
constexpr uint8_t Version[] = {'1', '.', '0', '5'};
constexpr uint8_t TypeAtmelS53 = 1;
constexpr uint8_t TypeT89 = 2;
// Statuses the PIC answers with.
constexpr uint8_t StatusOk = 0;
constexpr uint8_t StatusWrongChip = 1;
constexpr uint8_t StatusBadAddress = 2;
constexpr uint8_t StatusBadCheck = 3;

uint8_t sum(const uint8_t *bytes, size_t count)
{
    uint8_t s = 0;
    for (size_t i = 0; i < count; ++i)
        s = uint8_t(s + bytes[i]);
    return s;
}

} // namespace

size_t PicHelper::frameLength() const
{
    // A version frame is its single byte. Set type is command, type and check. A write is a 5-byte
    // header, the data and a check, so a count of 16 gives 22 bytes.
    switch (m_frame[0]) {
    case VersionCommand: return 1;
    case SetTypeCommand: return 3;
    // SIZE_MAX keeps gathering until the count byte has arrived.
    case WriteCommand: return m_frame.size() < 3 ? SIZE_MAX : 5 + size_t(m_frame[2]) + 1;
    default: return 0;
    }
}

bool PicHelper::onByte(uint8_t byte, Link &link)
{
    // A byte at any other rate is ignored and not added to the frame.
    if (link.baud() != m_baud)
        return false; // the PIC's UART does not make sense of other rates
    m_frame.push_back(byte);
    const size_t length = frameLength();
    if (length == 0) {
        // The next byte then starts a new frame.
        m_frame.clear(); // not a command ('R' included: the PIC has the line already)
        return false;
    }
    if (m_frame.size() < length)
        return false;
    bool passThrough = execute(link);
    m_frame.clear();
    return passThrough;
}

bool PicHelper::execute(Link &link)
{
    const uint8_t command = m_frame[0];
    // Version has no check byte to verify and always answers 05 '1' '.' '0' '5' plus a check.
    if (command == VersionCommand) {
        std::vector<uint8_t> out = {VersionCommand};
        out.insert(out.end(), std::begin(Version), std::end(Version));
        reply(out, "version", link);
        return false;
    }
    uint8_t status = StatusBadCheck;
    // A wrong sum gives StatusBadCheck and nothing is executed.
    if (m_frame.back() == sum(m_frame.data(), m_frame.size() - 1))
        status = command == SetTypeCommand ? setType(m_frame[1]) : write();
    const char *name = command == SetTypeCommand ? "settype" : "picwrite";
    // The fault replaces the status after the command has run, so a write still reaches the image.
    if (auto fault = link.faults().take(FaultKind::Status, {name}))
        status = uint8_t(*fault->value);
    reply({command, status}, name, link);
    // The decision uses the status after any fault.
    return command == SetTypeCommand && status == StatusOk && m_frame[1] == TypeT89;
}

uint8_t PicHelper::setType(uint8_t type) const
{
    const bool fits = (type == TypeAtmelS53 && m_chip == Chip::AtmelS53) ||
                      (type == TypeT89 && m_chip == Chip::T89C51Rx2);
    return fits ? StatusOk : StatusWrongChip;
}

uint8_t PicHelper::write()
{
    if (m_chip != Chip::AtmelS53)
        return StatusWrongChip;
    const uint8_t region = m_frame[1];
    const size_t count = m_frame[2];
    // The address is little-endian in bytes 3 and 4.
    const unsigned address = unsigned(m_frame[3] | m_frame[4] << 8);
    // Region 1 must end by 0x2000: address 0x1FF0 with count 16 passes, and count 17 fails. Region
    // 5 must lie within 0x2000 to 0x3000.
    const bool inLow = region == 1 && address + count <= 0x2000;
    const bool inHigh = region == 5 && address >= 0x2000 && address + count <= 0x3000;
    if (!inLow && !inHigh)
        return StatusBadAddress;
    m_code.write(address, std::span<const uint8_t>(m_frame.data() + 5, count));
    return StatusOk;
}

// Appends the check byte and sends, shaped by the faults asked for.
void PicHelper::reply(std::vector<uint8_t> bytes, const char *name, Link &link)
{
    // The order matters: a flipped command byte is included in the sum, the check byte is then
    // bumped, and at most one of Silent and Partial shapes the send.
    if (link.faults().take(FaultKind::CommandId, {name}))
        bytes[0] = uint8_t(bytes[0] ^ 0x80);
    bytes.push_back(sum(bytes.data(), bytes.size()));
    if (link.faults().take(FaultKind::CheckByte, {name}))
        bytes.back() = uint8_t(bytes.back() + 1);
    auto fault = link.faults().take(FaultKind::Silent, {name});
    if (!fault)
        fault = link.faults().take(FaultKind::Partial, {name});
    link.send(std::span<const uint8_t>(FaultPlan::shape(bytes, fault)));
}
