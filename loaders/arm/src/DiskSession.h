#pragma once
// The board loader's disk protocol: the 0xA5 handshake and command
// exchanges (frame, optional payload, 3-byte reply). Texts are the caller's.
#include "comms/BytePort.h"
#include "razo/Reporter.h"

#include <cstdint>

namespace razo::varnik {

// Where an exchange failed; code is the failing call's code, or 2177/2143/
// 4000 + status for a bad reply.
struct DiskOutcome {
    enum Stage { Ok, FrameWrite, PayloadWrite, ReplyRead, ReplyCheck, WrongCommand, BadStatus };
    Stage stage = Ok;
    int code = 0;
    int status = 0;
    explicit operator bool() const { return stage != Ok; } // true on failure
};

struct DiskCommandSpec {
    unsigned char id;
    uint32_t argument; // bytes 2-5 of the frame
    const unsigned char* payload;
    int payloadLength; // 0 without payload
    int pauseBeforePayloadMs;
    int waitBeforeReplyMs;
};

class DiskSession {
public:
    DiskSession(comms::BytePort& port, Reporter& reporter, int driveType)
        : m_port(port), m_reporter(reporter), m_driveType(driveType)
    {
    }

    // SetDTR/ResetDTR pulse, purge, 0xA5 out and back. Reports
    // "Hard Drive Set Type ..."; returns 0 or the failure code.
    int handshake();
    DiskOutcome exchange(const DiskCommandSpec& command);
    comms::BytePort& port() { return m_port; }

private:
    comms::BytePort& m_port;
    Reporter& m_reporter;
    int m_driveType;
};

} // namespace razo::varnik
