// VARNIK_HDD_Download: a whole disk image, erased and written in 512-byte blocks.
#include "DiskConnection.h"
#include "DiskDownload.h"
#include "DiskSession.h"
#include "VarnikTexts.h"
#include "razo/DiskFrame.h"
#include "razo/ImageFile.h"
#include "razo/ProgressSteps.h"
#include "razo/ResultCodes.h"
#include "varnik/varnik.h"

#include <vector>

namespace razo::varnik {
namespace {

// The buffer is sized for the largest image the public header allows, whatever the file's length.
constexpr size_t kImageCapacity = VARNIK_HDD_IMAGE_MAX_BYTES;

int erase(comms::BytePort& port, DiskSession& disk, Reporter& reporter)
{
    // The timeout stays at 10 s after this call; talkToBoard drops it back to 1000 ms before the
    // writes.
    port.SetTimeOut(10000); // the board erases the whole drive before it answers
    DiskOutcome outcome = disk.exchange({DiskCommand::Erase, 0, nullptr, 0, 0, 0});
    if (outcome)
        reporter.say(text::HddEraseError, outcome.code);
    else
        reporter.say("%s", text::HddEraseOk);
    // Returns 0 on success, because a successful outcome's code is 0.
    return outcome.code;
}

// Returns the failing Write's code (0 on success); stopped takes the stop answers.
int writeBlocks(DiskSession& disk, Reporter& reporter, const std::vector<unsigned char>& image, size_t size,
                bool& stopped)
{
    // ProgressSteps spans the image's real size, not the buffer's capacity.
    ProgressSteps progress(static_cast<long>(size));
    // Blocks go out in order, with their byte address as the argument. For a 1300-byte image, the
    // writes are at 0, 512 and 1024, with lengths 512, 512 and 276.
    for (size_t address = 0; address < size && !stopped; address += kDiskBlockSize) {
        int length = static_cast<int>(std::min<size_t>(kDiskBlockSize, size - address));
        DiskOutcome outcome = disk.exchange(
            {DiskCommand::Write, static_cast<uint32_t>(address), image.data() + address, length, 5, 0});
        // After every block, whatever its outcome, there is a 5 ms pause before the next frame or
        // the error return.
        disk.port().Pause(5);
        if (outcome) {
            reporter.say(text::HddWriteError, outcome.code);
            return outcome.code;
        }
        // The text reports the block's inclusive byte range. The 276-byte block above reports 1024
        // to 1299.
        stopped = reporter.say(text::HddWriteOk, length, static_cast<unsigned>(address),
                               static_cast<unsigned>(address + length - 1));
        if (!stopped)
            stopped = progress.blockDone(static_cast<long>(address));
    }
    return 0;
}

int talkToBoard(DiskConnection& connection, Reporter& reporter, const LoaderSettings& settings, const char* imagePath,
                const std::vector<unsigned char>& image, size_t size, bool& stopped)
{
    comms::BytePort& port = connection.port();
    if (int rc = connection.wakeBoard(true))
        return rc;
    // The session is built only after the wake-up purge, so the handshake starts from an empty
    // receive buffer.
    DiskSession disk(port, reporter, settings.driveType);
    if (int rc = disk.handshake())
        return rc;
    // The erase is the first command that changes the board: a stop asked
    // until now ends the export with the board's disk untouched.
    stopped = reporter.stopAsked();
    if (stopped)
        return 0;
    if (int rc = erase(port, disk, reporter))
        return rc;
    port.SetTimeOut(1000);
    // A stop answered to this text ends writeBlocks before its first block, leaving the drive
    // erased.
    stopped = reporter.say(text::Downloading, imagePath);
    int rc = writeBlocks(disk, reporter, image, size, stopped);
    if (rc == 0)
        return 0;
    // An incomplete-reply code goes back unchanged, with its own text. Every other write failure
    // becomes kErrTransfer.
    if (isIncompleteReply(rc)) {
        reporter.say(text::IncompleteReply, rc);
        return rc;
    }
    reporter.say(text::DownloadError, rc);
    return kErrTransfer;
}

} // namespace

int diskImageDownload(const LoaderSettings& settings, const char* imagePath)
{
    Reporter reporter;
    // The buffer is pre-filled with 0xFF; ReadImageFile reports the file's length in size, and
    // only that many bytes are written.
    std::vector<unsigned char> image(kImageCapacity, 0xFF);
    size_t size = 0;
    // A failed load returns before the port is opened, so there is nothing to close.
    if (int rc = ReadImageFile(imagePath, image.data(), image.size(), &size)) {
        reporter.say(text::LoadFailed, imagePath ? imagePath : "", rc);
        return kErrLoadFile;
    }
    DiskConnection connection(reporter);
    int rc = connection.open(settings, false);
    bool stopped = false;
    if (rc == 0) {
        rc = talkToBoard(connection, reporter, settings, imagePath, image, size, stopped);
        if (stopped)
            reporter.say("%s", text::Canceled);
    }
    // close(true) runs even when open failed, and then only deinstalls the port.
    connection.close(true);
    return rc;
}

} // namespace razo::varnik
