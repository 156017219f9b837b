/*
 * Frames the commands of the PIC helper: version query, set type, write and hand over. Frames and
 * replies end in a Bcc check byte. readReply validates the three-byte replies of set type and
 * write by checking the echoed command, the status and the check byte. write refuses blocks that
 * are not wholly inside one of the two regions, picks the region code, and sends byte by byte with
 * pauses at fixed frame positions, because the PIC has no flow control.
 */
#include "PicLink.h"

#include "TesselCodes.h"
#include "TesselTexts.h"
#include "comms/CComms.h"

#include <cstdio>
#include <vector>

namespace razo::tessel {

namespace {
constexpr uint8_t VersionCommand = 0x05;
constexpr uint8_t SetTypeCommand = 0x01;
constexpr uint8_t WriteCommand = 0x02;
constexpr uint8_t HandOverByte = 'R';

constexpr unsigned RegionBoundary = 0x2000; // the PIC's two program regions meet here
constexpr unsigned RegionTop = 0x3000;      // nothing at or above this is reachable
constexpr uint8_t LowRegion = 1;
constexpr uint8_t HighRegion = 5;
// The PIC needs time to store what it has received so far before these
// frame positions; it has no flow control.
constexpr int PausedPositions[] = {1, 5, 15, 25};
constexpr int PicPauseMs = 7;

std::string format(const char* fmt, unsigned a, unsigned b)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, fmt, a, b);
    return buffer;
}

// Linear search over the four positions. Index 0 is the command byte, so the pauses fall after the
// command, after the five-byte header, and twice inside the data.
bool pausedBefore(size_t position)
{
    for (int p : PausedPositions)
        if (static_cast<size_t>(p) == position)
            return true;
    return false;
}
} // namespace

int PicLink::readReply(uint8_t command, uint8_t reply[3])
{
    int rc = m_port.Read(reply, 3);
    if (rc != 0)
        return rc;
    if (reply[2] != CComms::Bcc(reply, 2))
        return code::kErrReplyCheck;
    if (reply[0] != command)
        return code::PicWrongCommand;
    // A nonzero status byte is reported with the same code as a bad check byte.
    return reply[1] != 0 ? code::kErrReplyCheck : 0;
}

PicOutcome PicLink::version(char version[4])
{
    PicOutcome out;
    uint8_t reply[6] = {};
    // The version reply is six bytes: the echoed command, four version characters and a check
    // byte.
    out.rc = m_port.Write(&VersionCommand, 1);
    if (out.rc == 0)
        out.rc = m_port.Read(reply, 6);
    if (out.rc == 0 && reply[0] != VersionCommand)
        out.rc = code::PicWrongCommand;
    else if (out.rc == 0 && reply[5] != CComms::Bcc(reply, 5))
        out.rc = code::kErrReplyCheck;
    if (out.rc != 0) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, text::PicVersionError, out.rc);
        out.text = buffer;
        return out;
    }
    for (int i = 0; i < 4; ++i)
        version[i] = static_cast<char>(reply[1 + i]);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, text::PicVersion, version[0], version[1], version[2], version[3]);
    out.text = buffer;
    return out;
}

PicOutcome PicLink::setType(PicChipType type)
{
    PicOutcome out;
    uint8_t frame[3] = {SetTypeCommand, static_cast<uint8_t>(type), 0};
    frame[2] = CComms::Bcc(frame, 2);
    uint8_t reply[3] = {};
    out.rc = m_port.Write(frame, 3);
    if (out.rc == 0)
        out.rc = readReply(SetTypeCommand, reply);
    // On failure the text shows the reply bytes, which stay zero when the failure came before the
    // read.
    out.text = out.rc == 0 ? text::SetTypeOk : format(text::SetTypeError, reply[0], reply[1]);
    return out;
}

PicOutcome PicLink::write(unsigned address, const uint8_t* data, int n)
{
    PicOutcome out;
    // end is exclusive. Example: address 0x1FF0 with n 32 gives end 0x2010, which is neither low
    // nor high, so the block is rejected. Address 0x2FE0 with n 32 gives end 0x3000 and is
    // accepted as high.
    const unsigned end = address + n;
    const bool low = end <= RegionBoundary;
    const bool high = address >= RegionBoundary && end <= RegionTop;
    if (!low && !high) {
        out.rc = code::kErrTransfer;
        out.text = format(text::PicAddressError, address, static_cast<unsigned>(n));
        return out;
    }
    // Header layout: command, region code, byte count, address low byte, address high byte. Data
    // and check byte follow.
    std::vector<uint8_t> frame = {WriteCommand, low ? LowRegion : HighRegion, uint8_t(n), uint8_t(address),
                                  uint8_t(address >> 8)};
    frame.insert(frame.end(), data, data + n);
    frame.push_back(CComms::Bcc(frame.data(), static_cast<int>(frame.size())));
    // Sending stops at the first byte whose write fails.
    for (size_t i = 0; i < frame.size() && out.rc == 0; ++i) {
        if (pausedBefore(i))
            m_port.Pause(PicPauseMs);
        out.rc = m_port.WritePaced(frame[i]);
    }
    uint8_t reply[3] = {};
    if (out.rc == 0)
        out.rc = readReply(WriteCommand, reply);
    if (out.rc == 0) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, text::WriteOk, n, address, end - 1);
        out.text = buffer;
    } else {
        out.text = format(text::PicWriteError, reply[0], reply[1]);
    }
    return out;
}

// The write's result is not checked.
void PicLink::handOver() { m_port.Write(HandOverByte); }

} // namespace razo::tessel
