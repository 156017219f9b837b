/*
 * Runs the board loader's disk protocol over a borrowed port. handshake pulses DTR and checks that
 * the handshake byte comes back. exchange sends a frame built from the command, the session's
 * drive type and the argument; then an optional payload; then reads a 3-byte reply. It returns the
 * first stage that failed, and leaves the texts to its caller.
 */
#include "DiskSession.h"

#include "VarnikTexts.h"
#include "comms/CComms.h"
#include "razo/DiskFrame.h"
#include "razo/ResultCodes.h"

namespace razo::varnik {

int DiskSession::handshake()
{
    // The board loader starts on the DTR pulse; these results do not matter.
    m_port.SetDTR();
    m_port.Pause(100);
    m_port.ResetDTR();
    m_port.Pause(100);
    m_port.PurgeRcvBuffer();
    int rc = m_port.Write(kHandshakeByte);
    unsigned char answer = 0;
    if (rc == 0)
        rc = m_port.Read(&answer);
    // An answer that arrives but differs from the byte sent is treated as a transfer failure.
    if (rc == 0 && answer != kHandshakeByte)
        rc = kErrTransfer;
    if (rc)
        m_reporter.say(text::HddSetTypeError, rc);
    else
        m_reporter.say("%s", text::HddSetTypeOk);
    return rc;
}

DiskOutcome DiskSession::exchange(const DiskCommandSpec& command)
{
    DiskOutcome outcome;
    auto frame = diskFrame(command.id, m_driveType, command.argument, static_cast<uint16_t>(command.payloadLength));
    if (int rc = m_port.Write(frame.data(), static_cast<int>(frame.size())))
        return {DiskOutcome::FrameWrite, rc, 0};
    // Commands without a payload skip both the payload pause and its write.
    if (command.payloadLength > 0) {
        m_port.Pause(command.pauseBeforePayloadMs);
        auto payload = diskPayload(command.payload, static_cast<size_t>(command.payloadLength));
        if (int rc = m_port.Write(payload.data(), static_cast<int>(payload.size())))
            return {DiskOutcome::PayloadWrite, rc, 0};
    }
    // The pause before the reply runs even when waitBeforeReplyMs is 0.
    m_port.Pause(command.waitBeforeReplyMs);
    unsigned char reply[3] = {};
    if (int rc = m_port.Read(reply, 3))
        return {DiskOutcome::ReplyRead, rc, 0};
    // The reply is accepted only when the Bcc over all three bytes, its check byte included, comes
    // to 0.
    if (CComms::Bcc(reply, 3) != 0)
        return {DiskOutcome::ReplyCheck, kErrReplyCheck, 0};
    if (reply[0] != command.id)
        return {DiskOutcome::WrongCommand, kErrTransfer, 0};
    // A nonzero status byte becomes part of the code. For status 3, the outcome is BadStatus, with
    // code kErrBoardStatus + 3 and status 3.
    if (reply[1] != 0)
        return {DiskOutcome::BadStatus, kErrBoardStatus + reply[1], reply[1]};
    return outcome;
}

} // namespace razo::varnik
