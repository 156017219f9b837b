/*
 * Writes a raw disk image onto the board's disk. downloadDisk reads the file into a buffer filled
 * with 0xFF and opens the port at 115200. eraseAndWrite enters program mode, runs handshake, erase
 * and handshake again, then has writeBlocks send the image one block at a time with progress.
 * closeDisk runs on every exit path to pulse RTS and release the port. Stop requests are checked
 * between steps and end the export with kOk.
 */
#include "DiskDownload.h"

#include "DiskLink.h"
#include "PortSession.h"
#include "ProgramMode.h"
#include "TesselCodes.h"
#include "TesselTexts.h"
#include "razo/DiskFrame.h"
#include "razo/ImageFile.h"
#include "razo/ProgressSteps.h"
#include "razo/Reporter.h"
#include "tessel/tessel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace razo::tessel {

namespace {
// ReadImageFile stops at this capacity, so the rest of a longer image is never sent.
constexpr size_t DiskImageCapacity = TESSEL_HDD_IMAGE_MAX_BYTES;
constexpr int DiskBaud = 115200;
constexpr int DiskTimeoutMs = 1000;
constexpr int ClosingPulseMs = 100;

// One Write per block; 0 or the export's result (texts already sent).
int writeBlocks(DiskLink& disk, Reporter& reporter, const std::vector<unsigned char>& image, size_t size)
{
    razo::ProgressSteps progress(static_cast<long>(size));
    // The last block may be short: an image of 2.5 blocks ends with a half-block write.
    for (size_t address = 0; address < size; address += razo::kDiskBlockSize) {
        // Breaking here returns kOk, so a stop is not reported as a failure.
        if (reporter.stopAsked())
            break;
        const size_t length = std::min<size_t>(razo::kDiskBlockSize, size - address);
        DiskOutcome out = disk.write(static_cast<uint32_t>(address), image.data() + address, length);
        // A fixed 5 ms pause follows every block write, whatever its result.
        disk.port().Pause(5);
        reporter.say("%s", out.text.c_str());
        if (out.rc != code::kOk) {
            // Incomplete-reply codes are returned as they are. Every other failure becomes
            // kErrTransfer.
            if (code::isIncompleteReply(out.rc)) {
                reporter.say(text::IncompleteReply, out.rc);
                return out.rc;
            }
            reporter.say(text::DownloadError, out.rc);
            return code::kErrTransfer;
        }
        // No progress is sent once a stop has been asked.
        if (!reporter.stopAsked())
            reporter.note(progress.blockDone(static_cast<long>(address)));
    }
    return code::kOk;
}

int eraseAndWrite(PortSession& session, Reporter& reporter, const std::vector<unsigned char>& image, size_t size,
                  const char* path)
{
    comms::BytePort& port = session.port();
    if (int rc = enterProgramMode(port, reporter); rc != code::kOk)
        return rc;
    DiskLink disk(port);
    // The board loader wants the handshake again once the erase is done.
    // The erase is the first command that changes the board: a stop asked
    // before it, also on its announcement, ends the export with the disk
    // untouched.
    for (auto [announce, step] :
         {std::pair{text::HddSetType, &DiskLink::handshake}, std::pair{text::HddErasing, &DiskLink::erase},
          std::pair{text::HddSetType, &DiskLink::handshake}}) {
        const bool erasing = step == &DiskLink::erase;
        if (erasing && reporter.stopAsked())
            return code::kOk;
        reporter.say("%s", announce);
        if (erasing && reporter.stopAsked())
            return code::kOk;
        // Calls the step through its member pointer on disk.
        DiskOutcome out = (disk.*step)();
        reporter.say("%s", out.text.c_str());
        if (out.rc != code::kOk)
            return out.rc;
    }
    // The longer block timeout is set only after the erase steps.
    port.SetTimeOut(DiskTimeoutMs);
    reporter.say(text::Downloading, path);
    return writeBlocks(disk, reporter, image, size);
}

// A pulse on RTS restarts the board into its program.
void closeDisk(PortSession& session)
{
    comms::BytePort& port = session.port();
    port.SetRTS();
    port.Pause(ClosingPulseMs);
    port.ResetRTS();
    port.Pause(ClosingPulseMs);
    port.Deinstall();
}
} // namespace

int downloadDisk(const LoaderSettings& settings, const char* imagePath)
{
    Reporter reporter;
    PortSession session(settings);
    std::vector<unsigned char> image(DiskImageCapacity, 0xFF);
    size_t size = 0;
    // The caller gets kErrLoadFile. The file reader's own code appears only in the text.
    if (int rc = razo::ReadImageFile(imagePath, image.data(), image.size(), &size)) {
        reporter.say(text::LoadFailed, imagePath ? imagePath : "", rc);
        closeDisk(session);
        return code::kErrLoadFile;
    }
    int rc = code::kOk;
    if (session.open(DiskBaud, DiskTimeoutMs)) {
        rc = eraseAndWrite(session, reporter, image, size, imagePath);
    } else {
        reporter.say(text::CannotOpenPort, session.port().CurrPortName());
        // The port's failure detail is shown only when it is not empty.
        if (*session.port().OpenFailure())
            reporter.say("%s", session.port().OpenFailure());
        reporter.say(text::CheckPort);
    }
    // The cancel text is sent whenever a stop was asked, even if a step failed as well.
    if (reporter.stopAsked())
        reporter.say(text::Canceled);
    closeDisk(session);
    return rc;
}

} // namespace razo::tessel
