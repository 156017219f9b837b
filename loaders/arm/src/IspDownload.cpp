/*
 * Programs the board's flash from a HEX file. The file is loaded into a FlashImage and its vector
 * checksum fixed, then the port is opened. DTR puts the board into program mode, and the
 * IspSession identification dialogue runs up to the unlock. The image then goes out in 4096-byte
 * blocks. Every step reports its outcome through the Reporter. The first failing code ends the
 * export, and the port is deinstalled whatever happened.
 */
#include "IspDownload.h"

#include "BoardPort.h"
#include "FlashImage.h"
#include "IspSession.h"
#include "VarnikTexts.h"
#include "razo/LoaderPort.h"
#include "razo/ProgressSteps.h"
#include "razo/ResultCodes.h"

#include <memory>

namespace razo::varnik {
namespace {

// Sends a step's outcome text; failText may take the step's code, okText
// may be null when the caller words the success itself.
int outcome(Reporter& reporter, int rc, const char* okText, const char* failText)
{
    // failText is used as a format with the code as its argument.
    if (rc)
        reporter.say(failText, rc);
    else if (okText)
        reporter.say("%s", okText);
    return rc;
}

// Runs the identification dialogue up to the unlock; each step is announced
// and its outcome reported. Returns the first failing step's code.
int prepareBootLoader(IspSession& isp, Reporter& reporter)
{
    reporter.say("%s", text::Synchronizing);
    // The steps must run in this order; each one returns early, so later steps never start after a
    // failure.
    if (int rc = outcome(reporter, isp.synchronize(), text::SyncOk, text::SyncFailed))
        return rc;
    reporter.say("%s", text::SettingFrequency);
    if (int rc = outcome(reporter, isp.setFrequency(), text::FrequencyOk, text::FrequencyFailed))
        return rc;
    reporter.say("%s", text::DisablingEcho);
    if (int rc = outcome(reporter, isp.echoOff(), text::EchoOff, text::EchoFailed))
        return rc;

    reporter.say("%s", text::GettingVersion);
    std::string first, second;
    // No success text is sent here; the caller prints the version itself, second string first.
    if (int rc = outcome(reporter, isp.readVersion(first, second), nullptr, text::UnknownLoader))
        return rc;
    reporter.say(text::LoaderVersion, second.c_str(), first.c_str());

    reporter.say("%s", text::GettingPartId);
    std::string partId;
    if (int rc = outcome(reporter, isp.readPartId(partId), nullptr, text::UnknownId))
        return rc;
    reporter.say(text::PartId, partId.c_str());

    reporter.say("%s", text::Unlocking);
    return outcome(reporter, isp.unlock(), text::UnlockOk, text::UnlockFailed);
}

// One 4096-byte block: RAM, erase when it opens a sector, prepare, copy.
int programBlock(comms::BytePort& port, IspSession& isp, const FlashImage& image, long address)
{
    int sector = FlashImage::sectorOf(address);
    // The block is sent to RAM before any erase, so a failed RAM write leaves the flash sector
    // untouched.
    if (int rc = isp.writeRam(image, address, LoaderReport::interPacketDelay()))
        return rc;
    // Only the block that starts a sector erases it. For sector 8, at 0x08000, the block at
    // 0x08000 erases 0x08000 to 0x0FFFF, and the blocks from 0x09000 to 0x0F000 only prepare and
    // copy.
    if (FlashImage::sectorStart(sector) == address) {
        if (int rc = isp.prepareSectors(sector, sector))
            return rc;
        port.SetTimeOut(2000); // erasing a 32 KB sector takes a while
        int rc = isp.eraseSectors(sector, sector);
        // The 1000 ms timeout is restored before the erase result is checked, so it is also back
        // after a failed erase.
        port.SetTimeOut(1000);
        if (rc)
            return rc;
    }
    // The sector is prepared again before the copy, even right after an erase.
    if (int rc = isp.prepareSectors(sector, sector))
        return rc;
    return isp.copyToFlash(address);
}

// Programs the blocks; sets stopped when a stop was asked.
int programBlocks(comms::BytePort& port, IspSession& isp, Reporter& reporter, const FlashImage& image, bool& stopped)
{
    ProgressSteps progress(image.downloadSize());
    // Blocks always span 4096 bytes, so a download size of 5000 programs two blocks, at 0 and
    // 4096.
    for (long address = 0; address < image.downloadSize() && !stopped; address += kBlockSize) {
        int rc = programBlock(port, isp, image, address);
        if (rc) {
            reporter.say(text::BlockError, rc);
            reporter.say(text::DownloadError, rc);
            // Every block failure becomes kErrTransfer after both texts are sent.
            return kErrTransfer;
        }
        stopped = reporter.say(text::FlashWriteOk, static_cast<int>(kBlockSize), static_cast<unsigned>(address),
                               static_cast<unsigned>(address + kBlockSize - 1));
        if (!stopped)
            stopped = progress.blockDone(address);
    }
    return 0;
}

int talkToBoard(comms::BytePort& port, Reporter& reporter, const char* hexPath, const FlashImage& image, bool& stopped)
{
    if (int rc = enterProgramMode(port, reporter))
        return rc;
    reporter.initial();
    reporter.say("%s", text::WaitingForBoard);
    // The board loader gets a full second to start before stale input is purged.
    port.Pause(1000);
    if (int rc = purgeInput(port, reporter, true))
        return rc;
    // The session is built only after the purge, so the identification dialogue starts from an
    // empty receive buffer.
    IspSession isp(port);
    if (int rc = prepareBootLoader(isp, reporter))
        return rc;
    // A stop answered to this text ends programBlocks before its first block.
    stopped = reporter.say(text::Downloading, hexPath);
    return programBlocks(port, isp, reporter, image, stopped);
}

} // namespace

int ispDownload(const LoaderSettings& settings, const char* hexPath)
{
    Reporter reporter;
    auto image = std::make_unique<FlashImage>();
    // A failed load returns before the port is created.
    if (int rc = image->load(hexPath, reporter)) {
        reporter.say(text::LoadFailed, hexPath ? hexPath : "", rc);
        return kErrLoadFile;
    }
    // The checksum is patched before any block is sent, so block 0 carries the corrected word.
    reporter.say(text::VectorChecksum, image->fixVectorChecksum());

    auto port = makeLoaderPort();
    int rc = openBoardPort(*port, settings, 1000);
    bool stopped = false;
    if (rc == 0) {
        rc = talkToBoard(*port, reporter, hexPath, *image, stopped);
        // Completed is sent only when nothing stopped the download and every step returned 0.
        if (stopped)
            reporter.say("%s", text::Canceled);
        else if (rc == 0)
            reporter.say("%s", text::Completed);
    }
    // The port is deinstalled even when opening it failed.
    port->Deinstall();
    return rc;
}

} // namespace razo::varnik
