// VARNIK_HDD_DownloadToFAT and VARNIK_HDD_VerifyVolume: single commands
// whose texts are sent only when they fail.
#include "DiskDownload.h"

#include "DiskConnection.h"
#include "DiskSession.h"
#include "HiddenAttribute.h"

#include "razo/DiskFrame.h"
#include "razo/LoaderReport.h"
#include "razo/ProgressSteps.h"
#include "razo/ResultCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace varnik {
namespace {

using razo::LoaderReport;

struct FailureTexts {
    const char* payloadWrite;
    const char* replyRead;
    bool statusMeansVolume; // Verify volume: any status is "volume not ready"
};

constexpr FailureTexts kFileInfoTexts {
    "Write command failed. Cannot send destination path to the board, ec =%d",
    "Read command failed. Cannot read response from the board, ec =%d", false};
constexpr FailureTexts kFileDataTexts {
    "Write command failed. Cannot send file data to the board, ec =%d",
    "Read command failed. Cannot send file data to the board, ec =%d", false};
constexpr FailureTexts kVerifyTexts {
    nullptr, "Read command failed. Cannot read response from the board, ec =%d", true};

// Sends the failure text of an exchange; returns the export's code for it.
int reportFailure(const DiskOutcome& outcome, const FailureTexts& texts)
{
    switch (outcome.stage) {
    case DiskOutcome::Ok:
        return 0;
    case DiskOutcome::FrameWrite:
        LoaderReport::text("Write command failed. Cannot send command info to the board, ec =%d", outcome.code);
        return outcome.code;
    case DiskOutcome::PayloadWrite:
        LoaderReport::text(texts.payloadWrite, outcome.code);
        return outcome.code;
    case DiskOutcome::ReplyRead:
        LoaderReport::text(texts.replyRead, outcome.code);
        return outcome.code;
    case DiskOutcome::ReplyCheck:
        LoaderReport::text("Checksum of response is wrong, ec =%d", 0);
        return razo::kErrReplyCheck;
    case DiskOutcome::WrongCommand:
        LoaderReport::text("Command ID in response is wrong, ec =%d", 0);
        return razo::kErrTransfer;
    case DiskOutcome::BadStatus:
        LoaderReport::text("%s (ec = %d)", razo::diskStatusText(outcome.status), outcome.status);
        return texts.statusMeansVolume ? razo::kErrVolumeNotReady : outcome.code;
    }
    return razo::kErrTransfer;
}

int sendFileInfo(DiskSession& disk, const char* sourcePath, const std::string& destination)
{
    uint32_t hidden = hasHiddenAttribute(sourcePath) ? 1 : 0;
    DiskOutcome outcome = disk.exchange({razo::DiskCommand::FileInfo, hidden,
        reinterpret_cast<const unsigned char*>(destination.data()), static_cast<int>(destination.size()), 100, 100});
    int rc = reportFailure(outcome, kFileInfoTexts);
    if (rc == 0)
        return 0;
    if (razo::isIncompleteReply(rc))
        LoaderReport::text("Warning!, reply from the board is not complete, ec=%d", rc);
    else
        LoaderReport::text("Error downloading file info, ec=%d", rc);
    return rc;
}

int sendFileData(DiskSession& disk, FILE* file, const char* sourcePath, long size, bool& stopped)
{
    std::vector<unsigned char> chunk(razo::kDiskBlockSize);
    long sent = 0;
    while (sent < size && !stopped) {
        size_t length = std::fread(chunk.data(), 1, std::min<size_t>(chunk.size(), static_cast<size_t>(size - sent)), file);
        if (length == 0) {
            // Shrunk or unreadable since it was measured: the board's copy is short.
            LoaderReport::text("Cannot read source file: %s", sourcePath);
            return razo::kErrTransfer;
        }
        DiskOutcome outcome = disk.exchange({razo::DiskCommand::FileData, 0, chunk.data(), static_cast<int>(length), 100, 100});
        if (int rc = reportFailure(outcome, kFileDataTexts)) {
            if (razo::isIncompleteReply(rc)) {
                LoaderReport::text("Warning!, reply from the board is not complete, ec=%d", rc);
                return rc;
            }
            LoaderReport::text("Error downloading file data, ec=%d", rc);
            return razo::kErrTransfer;
        }
        sent += static_cast<long>(length);
        stopped = LoaderReport::text("Sent %ld/%ld bytes", sent, size);
        if (!stopped && LoaderReport::hasCallback())
            stopped = LoaderReport::progress(razo::ProgressSteps::clampPercent(sent * 100 / size));
    }
    return 0;
}

long fileSize(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long size = std::ftell(file);
    std::rewind(file);
    return size;
}

int sendFile(DiskSession& disk, const char* sourcePath, const char* destPath, bool& stopped)
{
    stopped = LoaderReport::text("Downloading '%s'...", sourcePath);
    if (int rc = sendFileInfo(disk, sourcePath, destPath))
        return rc;
    LoaderReport::text("File Info sent to the board.");
    FILE* file = std::fopen(sourcePath, "rb");
    long size = file ? fileSize(file) : -1;
    if (size < 0) {
        if (file)
            std::fclose(file);
        LoaderReport::text("Cannot open source file: %s", sourcePath);
        return razo::kErrTransfer;
    }
    int rc = sendFileData(disk, file, sourcePath, size, stopped);
    std::fclose(file);
    return rc;
}

// Opening, the board loader's wake-up and the handshake at a 1000 ms read
// timeout. announce: the opening texts and the initial notification.
int startSession(DiskConnection& connection, DiskSession& disk, const LoaderSettings& settings, bool announce)
{
    if (int rc = connection.open(settings, announce))
        return rc;
    if (int rc = connection.wakeBoard(announce))
        return rc;
    connection.port().SetTimeOut(1000);
    return disk.handshake();
}

} // namespace

int diskFileDownload(const LoaderSettings& settings, const char* sourcePath, const char* destPath)
{
    sourcePath = sourcePath ? sourcePath : "";
    destPath = destPath ? destPath : "";
    LoaderReport::text("Initialize COM%lld at 115200 ...", static_cast<long long>(settings.comm.port) + 1);
    DiskConnection connection;
    DiskSession disk(connection.port(), settings.driveType);
    int rc = startSession(connection, disk, settings, true);
    bool stopped = false;
    if (rc == 0)
        rc = sendFile(disk, sourcePath, destPath, stopped);
    if (stopped)
        LoaderReport::text("Download is canceled by the user request.");
    connection.close(true);
    return rc;
}

int diskVerifyVolume(const LoaderSettings& settings)
{
    DiskConnection connection;
    DiskSession disk(connection.port(), settings.driveType);
    int rc = startSession(connection, disk, settings, false);
    if (rc == 0)
        rc = reportFailure(disk.exchange({razo::DiskCommand::VerifyVolume, 0, nullptr, 0, 0, 1000}), kVerifyTexts);
    connection.close(false);
    return rc;
}

} // namespace varnik
