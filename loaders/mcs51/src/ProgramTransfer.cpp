/*
 * Sends the image in blocks: 32-byte PIC writes, or 16-byte boot-loader writes that are skipped
 * when the chip already holds the same bytes. Sending stops at a stop answer or past 0xF7FF. For
 * boot-loader targets, programBootVector runs afterwards, reads the boot vector and status byte,
 * and rewrites them through writeSpecialBytes only when they differ from 0xFC and 0x00.
 */
#include "ProgramTransfer.h"

#include "BootLoaderLink.h"
#include "Mcs51Image.h"
#include "PicLink.h"
#include "TesselCodes.h"
#include "TesselTexts.h"
#include "comms/CComms.h"
#include "razo/ProgressSteps.h"
#include "razo/Reporter.h"

#include <algorithm>
#include <cstring>

namespace razo::tessel {

namespace {
// Code memory above this address is out of reach of the Atmel chips'
// download (the boot loader lives there on the T89C51Rx2).
constexpr unsigned AtmelTopAddress = 0xF7FF;
constexpr unsigned BootLoaderBlock = 16;
constexpr unsigned PicBlock = 32;
constexpr unsigned StartFromBootLoader = 0xFC;
} // namespace

int ProgramTransfer::sendBlocks(const char* path)
{
    m_reporter.say(text::Downloading, path);
    const unsigned size = m_image.downloadSize();
    // PicBlock is 32 bytes and BootLoaderBlock is 16.
    const unsigned blockSize = m_kind == TargetKind::PicProgramming ? PicBlock : BootLoaderBlock;
    razo::ProgressSteps progress(size);
    for (unsigned address = 0; address < size; address += blockSize) {
        if (m_reporter.stopAsked())
            break;
        // The last block is shortened. With size 0x45 and 16-byte blocks, the final block starts
        // at 0x40 and has 5 bytes.
        const int n = static_cast<int>(std::min(blockSize, size - address));
        // The limit applies to both kinds. Address 0xF7F0 with 16 bytes ends at 0xF7FF and is
        // sent; a block starting at 0xF800 stops the loop, which still returns success.
        if (address + n - 1 > AtmelTopAddress) {
            m_reporter.say(text::AboveAtmelLimit);
            m_reporter.say(text::RestNotDownloaded);
            break;
        }
        if (int rc = sendBlock(address, n); rc != code::kOk) {
            // Incomplete-reply codes are returned as they are; every other failure becomes
            // kErrTransfer.
            if (code::isIncompleteReply(rc)) {
                m_reporter.say(text::IncompleteReply, rc);
                return rc;
            }
            m_reporter.say(text::DownloadError, rc);
            return code::kErrTransfer;
        }
        if (!m_reporter.stopAsked())
            m_reporter.note(progress.blockDone(address));
    }
    return code::kOk;
}

// One block: sends its outcome text and returns 0 or the failure code.
int ProgramTransfer::sendBlock(unsigned address, int n)
{
    const uint8_t* bytes = m_image.data() + address;
    const unsigned last = address + n - 1;
    if (m_kind == TargetKind::PicProgramming) {
        PicOutcome out = PicLink(m_port).write(address, bytes, n);
        m_reporter.say("%s", out.text.c_str());
        return out.rc;
    }
    BootLoaderLink loader(m_port);
    // n is at most 16 here, because PIC blocks returned above, so this buffer is large enough.
    uint8_t inChip[BootLoaderBlock];
    ReadResult read = loader.displayData(address, n, inChip);
    if (read.rc == code::kOk && std::memcmp(inChip, bytes, n) == 0) {
        m_reporter.say(text::Unchanged, n, address, last);
        return code::kOk;
    }
    // A failed read only adds a text; the block is written anyway.
    if (read.rc != code::kOk) {
        if (read.sendFailed)
            m_reporter.say(text::CommandLineError);
        else
            m_reporter.say(text::ReceivedReply, read.reply.c_str());
    }
    int rc = loader.writeData(address, bytes, n);
    if (rc == code::kOk)
        m_reporter.say(text::WriteOk, n, address, last);
    else
        m_reporter.say(text::WriteError);
    return rc;
}

int ProgramTransfer::programBootVector()
{
    BootLoaderLink loader(m_port);
    unsigned vector = 0;
    unsigned status = 0;
    int readRc = loader.readBootVector(&vector).rc;
    if (readRc == code::kOk)
        readRc = loader.readStatusByte(&status).rc;
    // Programming is skipped only when both reads succeeded and show vector 0xFC and status 0.
    if (readRc == code::kOk && vector == StartFromBootLoader && status == 0) {
        m_reporter.say(text::BootVectorUnchanged);
        return code::kOk;
    }
    m_reporter.say(text::BootVectorProgramming);
    // A board whose boot vector was not programmed does not start the new
    // program, so a failed sequence must not end as a success.
    if (writeSpecialBytes() != code::kOk)
        return code::kErrTransfer;
    // After a successful rewrite the read's code is returned, so a failed read still shows in the
    // result.
    return readRc;
}

int ProgramTransfer::writeSpecialBytes()
{
    BootLoaderLink loader(m_port);
    // Special-byte programming gets a 10 s timeout; afterwards the timeout drops to 20 ms.
    m_port.SetTimeOut(10000);
    const char* failure = nullptr;
    // The three steps run in order, and the chain stops at the first that fails. That step's text
    // is reported in place of the success text.
    if (loader.eraseBootVectorAndStatus() != code::kOk)
        failure = text::InvalidErase;
    else if (loader.setBootVectorFC() != code::kOk)
        failure = text::InvalidSetVector;
    else if (loader.clearStatusByte() != code::kOk)
        failure = text::InvalidStatusClear;
    m_port.SetTimeOut(20);
    m_reporter.say("%s", failure ? failure : text::SpecialBytesOk);
    return failure ? code::kErrTransfer : code::kOk;
}

} // namespace razo::tessel
