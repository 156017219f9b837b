/*
 * Drives the boot loader's text dialogue over a byte port. Each step sends an ASCII command line
 * and checks the reply byte for byte, returning the first nonzero port code or kErrTransfer.
 * synchronize, setFrequency and echoOff go through echoedCommand, while the boot loader still
 * echoes. After that, command expects only the "0\r\n" result. writeRam moves one span of the
 * image into the RAM buffer; prepareSectors, eraseSectors and copyToFlash then act on flash. The
 * session holds nothing but the port reference, so the order of steps is the caller's.
 */
#include "IspSession.h"

#include "FlashImage.h"
#include "Uuencode.h"
#include "comms/CComms.h"
#include "razo/ResultCodes.h"

#include <algorithm>
#include <vector>

namespace razo::varnik {
namespace {

constexpr int kSyncTries = 2;
// 900 is exactly 20 lines of 45, so each full chunk ends with exactly one checksum.
constexpr int kRamChunk = 900; // bytes per write command
constexpr int kLineBytes = 45; // bytes per uuencoded line
constexpr int kLinesPerChecksum = 20;
// 4104 splits into four chunks of 900 and a last chunk of 504.
constexpr long kRamSpan = 4104; // a block rounded up to a multiple of 12
// The limit counts CR and LF too, so a complete line carries at most 14 text characters.
constexpr int kLineMax = 16;

} // namespace

int IspSession::send(const std::string& text)
{
    return m_port.Write(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
}

int IspSession::expect(const std::string& expected)
{
    std::string got;
    for (size_t i = 0; i < expected.size(); ++i) {
        unsigned char byte = 0;
        if (int rc = m_port.Read(&byte))
            return rc;
        got += static_cast<char>(byte);
    }
    // The whole reply is compared only after every byte has arrived. A read failure returns at
    // once and leaves the rest of the reply unread.
    return got == expected ? 0 : razo::kErrTransfer;
}

int IspSession::readLine(std::string& line)
{
    line.clear();
    bool cr = false;
    bool lf = false;
    for (int i = 0; i < kLineMax; ++i) {
        unsigned char byte = 0;
        if (int rc = m_port.Read(&byte))
            return rc;
        // CR and LF may arrive in either order. The line ends only once both have been seen, and
        // neither is stored.
        if (byte == '\r')
            cr = true;
        else if (byte == '\n')
            lf = true;
        else
            line += static_cast<char>(byte);
        if (cr && lf)
            return 0;
    }
    // Sixteen bytes without both CR and LF count as a wrong answer.
    return razo::kErrTransfer;
}

int IspSession::command(const std::string& text)
{
    if (int rc = send(text))
        return rc;
    return expect("0\r\n");
}

int IspSession::tryOnce()
{
    // A single '?' byte starts synchronization; the boot loader's answer is then checked in full.
    if (int rc = m_port.Write(static_cast<unsigned char>('?')))
        return rc;
    return expect("Synchronized\r\n");
}

// Pulses DTR so the board restarts into its boot loader.
int IspSession::restartBoard()
{
    if (int rc = m_port.ResetDTR())
        return rc;
    m_port.Pause(100);
    if (int rc = m_port.SetDTR())
        return rc;
    m_port.Pause(100);
    // Drops whatever the restart left in the receive buffer, so the next reply is read from its
    // first byte.
    return m_port.PurgeRcvBuffer();
}

int IspSession::synchronize()
{
    for (int attempt = 0; attempt < kSyncTries; ++attempt) {
        if (tryOnce() == 0)
            break;
        if (int rc = restartBoard())
            return rc;
    }
    // Confirm even after two silent tries; the missing echo then fails the step.
    return echoedCommand("Synchronized\r\n", "OK\r\n");
}

// The crystal frequency in kHz.
int IspSession::setFrequency() { return echoedCommand("14746\r\n", "OK\r\n"); }

int IspSession::echoOff() { return echoedCommand("A 0\r\n", "0\r\n"); }

int IspSession::echoedCommand(const std::string& text, const std::string& reply)
{
    if (int rc = send(text))
        return rc;
    // The echo must match in full before the reply is read at all.
    if (int rc = expect(text))
        return rc;
    return expect(reply);
}

int IspSession::readVersion(std::string& first, std::string& second)
{
    if (int rc = command("K\r\n"))
        return rc;
    // The version arrives as two separate reply lines after the "0" result.
    if (int rc = readLine(first))
        return rc;
    return readLine(second);
}

int IspSession::readPartId(std::string& partId)
{
    if (int rc = command("J\r\n"))
        return rc;
    return readLine(partId);
}

// 23130 is the only code the ROM boot loader accepts for unlocking.
int IspSession::unlock() { return command("U 23130\r\n"); }

int IspSession::prepareSectors(int first, int last)
{
    return command("P " + std::to_string(first) + " " + std::to_string(last) + "\r\n");
}

int IspSession::eraseSectors(int first, int last)
{
    return command("E " + std::to_string(first) + " " + std::to_string(last) + "\r\n");
}

int IspSession::copyToFlash(long flashAddress)
{
    // Numbers go as decimal text, so kRamBuffer 0x40000200 is sent as 1073742336.
    return command("C " + std::to_string(flashAddress) + " " + std::to_string(kRamBuffer) + " " +
                   std::to_string(kBlockSize) + "\r\n");
}

int IspSession::writeRam(const FlashImage& image, long address, int delayMs)
{
    std::vector<unsigned char> span(static_cast<size_t>(kRamSpan));
    // The span is copied up front, so chunks and lines can index one contiguous buffer.
    for (long i = 0; i < kRamSpan; ++i)
        span[static_cast<size_t>(i)] = image.at(address + i);

    for (int chunk = 0; chunk < kRamSpan; chunk += kRamChunk) {
        // The chunk offsets are 0, 900, 1800, 2700 and 3600, and the last chunk's size is 4104 -
        // 3600 = 504.
        int chunkSize = static_cast<int>(std::min<long>(kRamChunk, kRamSpan - chunk));
        // Each chunk lands at kRamBuffer plus its offset, e.g. 1073742336 + 900 for the second.
        if (int rc = command("W " + std::to_string(kRamBuffer + chunk) + " " + std::to_string(chunkSize) + "\r\n"))
            return rc;
        unsigned long sum = 0;
        int lines = 0;
        for (int at = 0; at < chunkSize; at += kLineBytes) {
            // The 504-byte chunk gives 11 lines of 45 and then one of 9.
            int count = std::min(kLineBytes, chunkSize - at);
            const unsigned char* bytes = span.data() + chunk + at;
            // The delay comes before every line, the first line included.
            m_port.Pause(delayMs);
            if (int rc = send(uuencodeLine(bytes, count)))
                return rc;
            // The checksum is the plain sum of the raw bytes, not of the uuencoded characters.
            for (int i = 0; i < count; ++i)
                sum += bytes[i];
            bool last = at + count >= chunkSize;
            if (++lines == kLinesPerChecksum || last) {
                if (int rc = send(std::to_string(sum) + "\r\n"))
                    return rc;
                if (int rc = expect("OK\r\n"))
                    return rc;
                // Sum and line count restart, so each checksum covers only its own group of lines.
                sum = 0;
                lines = 0;
            }
        }
    }
    return 0;
}

} // namespace razo::varnik
