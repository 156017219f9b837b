/*
 * Judges one loader call at a time: begin resets every field, seeText sets the board-changed flag,
 * the byte counts and the stop flag from the loader's texts, and cutShort combines them according
 * to the kind of write. The texts are matched exactly or by prefix, and numbers are taken only
 * when sscanf fills both fields.
 */
#include "publish/serial/PartialWriteWatch.h"

#include "razo/LoaderTexts.h"

#include <cstdio>
#include <cstring>

namespace razo {

namespace {

// The ARM loader's texts for one file (its own, not shared with the 8051 loader).
constexpr char kFileInfoSent[] = "File Info sent to the board.";
// Read with sscanf; both counts must parse for the line to count.
constexpr char kSentBytesFormat[] = "Sent %lld/%lld bytes";
// "Success writing %d bytes, %06X-%06X": the block's first and last address.
constexpr char kBlockWrittenFormat[] = "Success writing %*d bytes, %llX-%llX";

// strncmp over the prefix length alone, so any text after the prefix is allowed.
bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

} // namespace

void PartialWriteWatch::begin(Write write, qint64 imageBytes)
{
    *this = PartialWriteWatch();
    m_write = write;
    m_imageBytes = imageBytes;
}

void PartialWriteWatch::seeText(const char* text)
{
    if (!text || m_write == Write::None)
        return;
    // The cancel text only marks the stop; the progress read so far stays as it was.
    if (std::strcmp(text, razo::text::Canceled) == 0) {
        m_stopped = true;
        return;
    }
    if (m_write == Write::FatFile) {
        long long done = 0, wanted = 0;
        if (std::strcmp(text, kFileInfoSent) == 0) {
            m_boardChanged = true;
        } else if (startsWith(text, "Sent ") && std::sscanf(text, kSentBytesFormat, &done, &wanted) == 2) {
            m_bytesDone = done;
            m_bytesWanted = wanted;
        }
        return;
    }
    if (m_write == Write::Firmware) {
        // Both loaders word a written flash block "Success writing …".
        if (startsWith(text, "Success writing "))
            m_boardChanged = true;
        return;
    }
    // Only DiskImage reaches here, since None and the other kinds returned above.
    unsigned long long first = 0, last = 0;
    if (std::strcmp(text, razo::text::HddEraseOk) == 0) {
        m_boardChanged = true;
    } else if (startsWith(text, "Success writing ") && std::sscanf(text, kBlockWrittenFormat, &first, &last) == 2) {
        // The last address is inclusive: a block ending at 0x1FFFF means 131072 bytes are done.
        m_bytesDone = qint64(last) + 1;
    }
}

bool PartialWriteWatch::cutShort() const
{
    if (!m_stopped || !m_boardChanged)
        return false;
    if (m_write == Write::FatFile)
        return m_bytesWanted < 0 || m_bytesDone < m_bytesWanted;
    if (m_write == Write::Firmware)
        return true;
    // With an image of 131072 bytes and the last block ending at 0xFFFF, 65536 < 131072, so the
    // image is cut short.
    return m_write == Write::DiskImage && m_bytesDone < m_imageBytes;
}

} // namespace razo
