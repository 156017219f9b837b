/*
 * Simulates the board's disk loader as a byte-driven state machine: onByte collects a 9-byte
 * frame, then any payload with its check byte, and after a broken frame waits for a quiet gap.
 * frameComplete decodes the frame into m_command and either answers an error, finishes a command
 * that has no payload, or waits for the payload. commandComplete checks the payload, asks the
 * link's fault plan for a fault, runs execute() on the shared disk image and sends the reply.
 * Boards extend the commands through execute, commandName and knownDrive.
 */
#include "DiskLoader.h"

#include "FaultPlan.h"

#include <numeric>

namespace {

constexpr std::size_t frameSize = 9;
// After a broken frame the loader ignores the line until it has been quiet
// this long, then expects a new frame.
constexpr auto resyncGap = std::chrono::milliseconds(20);

// Negated 8-bit sum: for the bytes 0x01 and 0x02 the sum is 3 and the check byte is 0xFD, so all
// three together sum to 0x100, which is 0 in eight bits.
uint8_t checkByte(const uint8_t *bytes, std::size_t count)
{
    return uint8_t(-std::accumulate(bytes, bytes + count, 0u));
}

bool sumsToZero(const std::vector<uint8_t> &bytes)
{
    return uint8_t(std::accumulate(bytes.begin(), bytes.end(), 0u)) == 0;
}

} // namespace

DiskLoader::DiskLoader(ImageFile &disk) : m_disk(disk) {}

void DiskLoader::reset()
{
    m_state = State::Idle;
    m_frame.clear();
}

void DiskLoader::onByte(uint8_t byte, Link &link)
{
    // The time of every byte is kept, even while resyncing, so the gap is measured from the last
    // byte heard and steady noise keeps the loader in Resync.
    auto previous = m_lastByte;
    m_lastByte = link.now();
    switch (m_state) {
    case State::Resync:
        if (link.now() - previous < resyncGap)
            return;
        m_state = State::Idle;
        // The byte that ends the quiet gap is not dropped: it is handled as the start of a new
        // dialogue.
        [[fallthrough]];
    case State::Idle:
        if (byte == handshakeByte) {
            answerHandshake(link);
            return;
        }
        // Any byte other than the handshake is taken as the command ID that opens a frame.
        m_frame.assign(1, byte);
        m_state = State::Frame;
        return;
    case State::Frame:
        m_frame.push_back(byte);
        if (m_frame.size() == frameSize)
            frameComplete(link);
        return;
    case State::Payload:
        m_command.payload.push_back(byte);
        // The payload is followed by its own check byte, so a length of 2 means three bytes are
        // collected.
        if (m_command.payload.size() == m_payloadLength + 1)
            commandComplete(link);
        return;
    }
}

void DiskLoader::frameComplete(Link &link)
{
    m_command = Command{};
    m_command.id = m_frame[0];
    m_command.drive = m_frame[1];
    std::copy(m_frame.begin() + 2, m_frame.begin() + 6, m_command.args.begin());
    // Little-endian length: the bytes 0x00 and 0x02 give 512, the largest length accepted.
    m_payloadLength = m_frame[6] | m_frame[7] << 8;
    // The fields are decoded before the check, so the error reply can echo whatever ID byte
    // arrived.
    if (!sumsToZero(m_frame)) {
        link.trace("disk: frame check byte wrong");
        answer(m_command.id, BadChecksum, link);
        m_state = State::Resync;
        return;
    }
    if (m_payloadLength > maxPayload) {
        link.trace("disk: payload too long");
        answer(m_command.id, CannotParse, link);
        m_state = State::Resync;
        return;
    }
    if (m_payloadLength == 0) {
        commandComplete(link);
        return;
    }
    m_state = State::Payload;
}

void DiskLoader::commandComplete(Link &link)
{
    m_state = State::Idle;
    // Empty only when the frame announced no payload; the trailing check byte is verified together
    // with the data and then dropped before execute sees it.
    if (!m_command.payload.empty()) {
        if (!sumsToZero(m_command.payload)) {
            link.trace("disk: payload check byte wrong");
            answer(m_command.id, BadChecksum, link);
            return;
        }
        m_command.payload.pop_back();
    }
    std::string name = commandName(m_command.id);
    // A fault can name the command or its decimal ID, e.g. write or 3.
    auto fault = link.faults().take({name, std::to_string(m_command.id)});
    link.trace("disk: " + (name.empty() ? "command " + std::to_string(m_command.id) : name) + " drive " +
               std::to_string(m_command.drive) + " arg " + std::to_string(m_command.argWord()) + " payload " +
               std::to_string(m_command.payload.size()));
    uint8_t status;
    if (fault && fault->kind == FaultKind::Status)
        status = uint8_t(*fault->value); // a board that failed did not do the work
    else if (name.empty())
        status = CannotParse;
    else if (!knownDrive(m_command.drive))
        status = UnknownDrive;
    else
        status = execute(m_command, link);

    uint8_t id = m_command.id;
    std::vector<uint8_t> reply{id, status, 0};
    // A CommandId fault answers with the next ID, wrapping 0xFF to 0x00; the check byte below is
    // computed over that wrong ID, so only a CheckByte fault spoils the check byte itself.
    if (fault && fault->kind == FaultKind::CommandId)
        reply[0] = uint8_t(id + 1);
    reply[2] = checkByte(reply.data(), 2);
    if (fault && fault->kind == FaultKind::CheckByte)
        reply[2] ^= 0x5A;
    // shape may drop the whole reply (Silent) or cut it short (Partial).
    link.send(FaultPlan::shape(reply, fault));
}

void DiskLoader::answer(uint8_t id, uint8_t status, Link &link)
{
    // Frame-level errors are answered without consulting the fault plan.
    uint8_t reply[3] = {id, status, 0};
    reply[2] = checkByte(reply, 2);
    link.send(reply);
}

void DiskLoader::answerHandshake(Link &link)
{
    auto fault = link.faults().take({"handshake", std::to_string(handshakeByte)});
    link.trace("disk: handshake");
    std::vector<uint8_t> reply{handshakeByte};
    // A Status fault replaces the echoed handshake byte with its value, while CommandId and
    // CheckByte faults both send the bitwise complement of the handshake byte.
    if (fault && fault->kind == FaultKind::Status)
        reply[0] = uint8_t(*fault->value);
    else if (fault && (fault->kind == FaultKind::CommandId || fault->kind == FaultKind::CheckByte))
        reply[0] = uint8_t(~handshakeByte);
    link.send(FaultPlan::shape(reply, fault));
}

uint8_t DiskLoader::execute(const Command &command, Link &link)
{
    switch (command.id) {
    case 0x02: return m_disk.fill(0xFF) ? Success : CannotErase;
    case 0x03: {
        uint32_t address = command.argWord();
        // Checked without overflow: on a 1024-byte disk, address 1000 with 100 bytes fails because
        // 100 is more than the 24 bytes left.
        if (command.payload.empty() || address > m_disk.size() || command.payload.size() > m_disk.size() - address) {
            link.trace("disk: write outside the disk");
            return CannotWrite;
        }
        return m_disk.write(address, command.payload) ? Success : CannotWrite;
    }
    default: return CannotParse;
    }
}

std::string DiskLoader::commandName(uint8_t id) const
{
    switch (id) {
    case 0x02: return "erase";
    case 0x03: return "write";
    default: return {};
    }
}
