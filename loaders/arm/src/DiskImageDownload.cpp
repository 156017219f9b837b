// VARNIK_HDD_Download: a whole disk image, erased and written in 512-byte blocks.
#include "DiskDownload.h"

#include "DiskConnection.h"
#include "DiskSession.h"

#include "razo/DiskFrame.h"
#include "razo/ImageFile.h"
#include "razo/LoaderReport.h"
#include "razo/ProgressSteps.h"
#include "razo/ResultCodes.h"

#include <vector>

namespace varnik {
namespace {

using razo::LoaderReport;

constexpr size_t kImageCapacity = 0x400000; // 4 MB

int erase(CComms& port, DiskSession& disk)
{
    port.SetTimeOut(10000); // the board erases the whole drive before it answers
    DiskOutcome outcome = disk.exchange({razo::DiskCommand::Erase, 0, nullptr, 0, 0, 0});
    if (outcome)
        LoaderReport::text("Hard Drive Erase error,ec =%d", outcome.code);
    else
        LoaderReport::text("Hard Drive Erase OK");
    return outcome.code;
}

// Returns the failing Write's code (0 on success); stopped takes the stop answers.
int writeBlocks(DiskSession& disk, const std::vector<unsigned char>& image, size_t size, bool& stopped)
{
    razo::ProgressSteps progress(static_cast<long>(size));
    for (size_t address = 0; address < size && !stopped; address += razo::kDiskBlockSize) {
        int length = static_cast<int>(std::min<size_t>(razo::kDiskBlockSize, size - address));
        DiskOutcome outcome = disk.exchange({razo::DiskCommand::Write, static_cast<uint32_t>(address),
            image.data() + address, length, 5, 0});
        SleepMsec(5);
        if (outcome) {
            LoaderReport::text("Hard Drive Write error,ec =%d", outcome.code);
            return outcome.code;
        }
        stopped = LoaderReport::text("Success writing %d bytes, %06X-%06X", length, static_cast<unsigned>(address),
            static_cast<unsigned>(address + length - 1));
        if (!stopped)
            stopped = progress.blockDone(static_cast<long>(address));
    }
    return 0;
}

int talkToBoard(DiskConnection& connection, const LoaderSettings& settings, const char* imagePath,
    const std::vector<unsigned char>& image, size_t size, bool& stopped)
{
    CComms& port = connection.port();
    if (int rc = connection.wakeBoard(true))
        return rc;
    DiskSession disk(port, settings.driveType);
    if (int rc = disk.handshake())
        return rc;
    if (int rc = erase(port, disk))
        return rc;
    port.SetTimeOut(1000);
    stopped = LoaderReport::text("Downloading '%s'...", imagePath);
    int rc = writeBlocks(disk, image, size, stopped);
    if (rc == 0)
        return 0;
    if (razo::isIncompleteReply(rc)) {
        LoaderReport::text("Warning, reply from the board is not complete, ec=%d", rc);
        return rc;
    }
    LoaderReport::text("Error downloading program, ec=%d", rc);
    return razo::kErrTransfer;
}

} // namespace

int diskImageDownload(const LoaderSettings& settings, const char* imagePath)
{
    std::vector<unsigned char> image(kImageCapacity, 0xFF);
    size_t size = 0;
    if (int rc = razo::ReadImageFile(imagePath, image.data(), image.size(), &size)) {
        LoaderReport::text("\nError loading file '%s', ec=%d", imagePath ? imagePath : "", rc);
        return razo::kErrLoadFile;
    }
    DiskConnection connection;
    int rc = connection.open(settings, false);
    bool stopped = false;
    if (rc == 0) {
        rc = talkToBoard(connection, settings, imagePath, image, size, stopped);
        if (stopped)
            LoaderReport::text("Download is canceled by the user request.");
    }
    connection.close(true);
    return rc;
}

} // namespace varnik
