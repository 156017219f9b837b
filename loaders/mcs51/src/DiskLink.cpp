/*
 * Drives the board loader's disk protocol over a byte port: a handshake that pulses RTS and
 * exchanges one byte, an Erase command, and Write commands that each send a frame and then a
 * payload. Each public command returns a DiskOutcome that pairs a result code with the text the
 * caller sends. readReply performs the three-byte reply check that Erase and Write share. erase
 * raises the port timeout to 10 s and leaves it there, so writes that follow run with that timeout
 * unless the caller changes it.
 */
#include "DiskLink.h"

#include "TesselCodes.h"
#include "TesselTexts.h"
#include "comms/CComms.h"
#include "razo/DiskFrame.h"

#include <cstdio>

namespace razo::tessel {

namespace {
constexpr int HandshakeRounds = 3;
constexpr unsigned char NoAnswer = 0x55; // shown when the read brought nothing
constexpr int DriveType = 0;             // the 8051 board has one disk
constexpr int EraseTimeoutMs = 10000;
constexpr int FrameToPayloadMs = 10;

// Formats up to four ints into a 160-byte buffer. Arguments the format does not use are ignored,
// and longer texts are cut by snprintf.
std::string format(const char* fmt, int a, int b = 0, int c = 0, int d = 0)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, fmt, a, b, c, d);
    return buffer;
}
} // namespace

// The receive buffer is purged after the RTS pulse and before the write, so bytes left over from
// the board's start-up are not read as the answer. When the write fails, answer keeps NoAnswer and
// the write's code is returned.
int DiskLink::exchange(unsigned char* answer)
{
    m_port.Pause(10);
    m_port.SetRTS();
    m_port.Pause(10);
    m_port.ResetRTS();
    m_port.Pause(100);
    m_port.PurgeRcvBuffer();
    *answer = NoAnswer;
    int rc = m_port.Write(razo::kHandshakeByte);
    if (rc == code::kOk)
        rc = m_port.Read(answer);
    return rc;
}

DiskOutcome DiskLink::handshake()
{
    DiskOutcome out;
    unsigned char answer = NoAnswer;
    // Only the last exchange counts: the first ones wake the board loader up.
    for (int round = 0; round < HandshakeRounds; ++round)
        out.rc = exchange(&answer);
    // A transport success with the wrong echoed byte still counts as a transfer failure, and the
    // error text then shows both the code and the byte received.
    if (out.rc == code::kOk && answer != razo::kHandshakeByte)
        out.rc = code::kErrTransfer;
    out.text = out.rc == code::kOk ? std::string(text::HddSetTypeOk) : format(text::HddSetTypeError, out.rc, answer);
    m_port.Pause(100);
    return out;
}

int DiskLink::readReply(unsigned char command, unsigned char reply[3])
{
    int rc = m_port.Read(reply, 3);
    if (rc != code::kOk)
        return rc;
    // Here the Bcc over all three bytes must come to zero, whereas PicLink compares the third byte
    // with the Bcc of the first two.
    if (CComms::Bcc(reply, 3) != 0)
        return code::kErrReplyCheck;
    // A good reply echoes the command in byte 0 and carries status 0 in byte 1.
    if (reply[0] != command || reply[1] != 0)
        return code::kErrTransfer;
    return code::kOk;
}

DiskOutcome DiskLink::erase()
{
    DiskOutcome out;
    // The 10 s timeout is set before the frame goes out and stays in force for every later read on
    // this port.
    m_port.SetTimeOut(EraseTimeoutMs);
    const auto frame = razo::diskFrame(razo::DiskCommand::Erase, DriveType, 0, 0);
    unsigned char reply[3] = {};
    out.rc = m_port.Write(frame.data(), static_cast<int>(frame.size()));
    if (out.rc == code::kOk)
        out.rc = readReply(razo::DiskCommand::Erase, reply);
    out.text = out.rc == code::kOk ? std::string(text::HddEraseOk) : format(text::HddEraseError, out.rc);
    return out;
}

DiskOutcome DiskLink::write(uint32_t address, const unsigned char* data, size_t length)
{
    DiskOutcome out;
    // The frame carries the length as 16 bits.
    const auto frame = razo::diskFrame(razo::DiskCommand::Write, DriveType, address, static_cast<uint16_t>(length));
    const auto payload = razo::diskPayload(data, length);
    unsigned char reply[3] = {};
    out.rc = m_port.Write(frame.data(), static_cast<int>(frame.size()));
    if (out.rc == code::kOk) {
        m_port.Pause(FrameToPayloadMs);
        out.rc = m_port.Write(payload.data(), static_cast<int>(payload.size()));
    }
    if (out.rc == code::kOk)
        out.rc = readReply(razo::DiskCommand::Write, reply);
    if (out.rc == code::kOk) {
        // Inclusive last address: address 0x100 with length 0x80 gives 0x17F.
        const unsigned last = address + static_cast<unsigned>(length) - 1;
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, text::HddWriteOk, static_cast<int>(length), address, last);
        out.text = buffer;
    } else {
        // The reply bytes stay zero when the failure happened before any reply was read.
        out.text = format(text::HddWriteError, out.rc, reply[0], reply[1], reply[2]);
    }
    return out;
}

} // namespace razo::tessel
