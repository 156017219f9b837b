#pragma once

#include "ImageFile.h"
#include "Link.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The board firmware's disk loader: the 0xA5 handshake and 9-byte command
// frames (ID, drive type, four argument bytes, payload length low/high,
// check byte), each optionally followed by a payload and its check byte, and
// answered by ID, status, check byte. Check bytes are the two's complement of
// the 8-bit sum, so an intact frame sums to 0.
//
// This class knows Erase (0x02) and Write (0x03), which every board's loader
// has; boards add their commands by overriding execute().
class DiskLoader {
public:
    // Board loader statuses.
    enum Status : uint8_t {
        Success = 0,
        CannotErase = 1,
        CannotWrite = 2,
        CannotParse = 3,
        BadChecksum = 4,
        CannotRead = 5,
        UnknownDrive = 6,
        NotFormatted = 7,
        CannotCreate = 8,
        CannotOpen = 9,
        CannotWriteFile = 10,
        UnknownFile = 11,
    };
    static constexpr uint8_t handshakeByte = 0xA5;
    static constexpr std::size_t maxPayload = 512;

    explicit DiskLoader(ImageFile &disk);
    virtual ~DiskLoader() = default;

    void onByte(uint8_t byte, Link &link);
    // Back to waiting for the handshake (the board was reset).
    virtual void reset();
    // Between commands, so that another dialogue may take over the line.
    bool atRest() const { return m_state == State::Idle; }

    struct Command {
        uint8_t id = 0;
        uint8_t drive = 0;
        std::array<uint8_t, 4> args{};
        std::vector<uint8_t> payload;
        uint32_t argWord() const { return args[0] | args[1] << 8 | args[2] << 16 | uint32_t(args[3]) << 24; }
    };

protected:
    // Carries out a command whose frame and payload checked out; returns
    // the status to answer with.
    virtual uint8_t execute(const Command &command, Link &link);
    // Name used in --fault options and traces; empty for unknown IDs.
    virtual std::string commandName(uint8_t id) const;
    // Drive type codes this board's loader knows.
    virtual bool knownDrive(uint8_t drive) const { return drive <= 4; }

    ImageFile &m_disk;

private:
    enum class State { Idle, Frame, Payload, Resync };

    void frameComplete(Link &link);
    void commandComplete(Link &link);
    void answer(uint8_t id, uint8_t status, Link &link);
    void answerHandshake(Link &link);

    State m_state = State::Idle;
    std::vector<uint8_t> m_frame;
    Command m_command;
    std::size_t m_payloadLength = 0;
    SimClock::time_point m_lastByte;
};
