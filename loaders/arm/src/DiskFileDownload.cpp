// VARNIK_HDD_DownloadToFAT and VARNIK_HDD_VerifyVolume: single commands
// whose texts are sent only when they fail.
#include "DiskConnection.h"
#include "DiskDownload.h"
#include "DiskSession.h"
#include "HiddenAttribute.h"
#include "VarnikTexts.h"
#include "razo/DiskFrame.h"
#include "razo/ProgressSteps.h"
#include "razo/ResultCodes.h"
#include "razo/SourceFile.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace razo::varnik {
namespace {

struct FailureTexts {
    const char* payloadWrite;
    const char* replyRead;
    bool statusMeansVolume; // Verify volume: any status is "volume not ready"
};

constexpr FailureTexts kFileInfoTexts{text::PathWriteFailed, text::ReplyReadFailed, false};
constexpr FailureTexts kFileDataTexts{text::DataWriteFailed, text::DataReplyFailed, false};
constexpr FailureTexts kVerifyTexts{nullptr, text::ReplyReadFailed, true};

// Sends the failure text of an exchange; returns the export's code for it.
int reportFailure(Reporter& reporter, const DiskOutcome& outcome, const FailureTexts& texts)
{
    switch (outcome.stage) {
    case DiskOutcome::Ok: return 0;
    case DiskOutcome::FrameWrite: reporter.say(text::FrameWriteFailed, outcome.code); return outcome.code;
    case DiskOutcome::PayloadWrite: reporter.say(texts.payloadWrite, outcome.code); return outcome.code;
    case DiskOutcome::ReplyRead: reporter.say(texts.replyRead, outcome.code); return outcome.code;
    case DiskOutcome::ReplyCheck: reporter.say(text::ReplyChecksumWrong, 0); return kErrReplyCheck;
    case DiskOutcome::WrongCommand: reporter.say(text::ReplyCommandWrong, 0); return kErrTransfer;
    case DiskOutcome::BadStatus:
        reporter.say(text::BoardStatus, diskStatusText(outcome.status), outcome.status);
        return texts.statusMeansVolume ? kErrVolumeNotReady : outcome.code;
    }
    return kErrTransfer;
}

int sendFileInfo(DiskSession& disk, Reporter& reporter, const char* sourcePath, const std::string& destination)
{
    uint32_t hidden = hasHiddenAttribute(sourcePath) ? 1 : 0;
    DiskOutcome outcome = disk.exchange({DiskCommand::FileInfo, hidden,
                                         reinterpret_cast<const unsigned char*>(destination.data()),
                                         static_cast<int>(destination.size()), 100, 100});
    int rc = reportFailure(reporter, outcome, kFileInfoTexts);
    if (rc == 0)
        return 0;
    if (isIncompleteReply(rc))
        reporter.say(text::FileIncompleteReply, rc);
    else
        reporter.say(text::FileInfoError, rc);
    return rc;
}

int sendFileData(DiskSession& disk, Reporter& reporter, FILE* file, const char* sourcePath, long size, bool& stopped)
{
    std::vector<unsigned char> chunk(kDiskBlockSize);
    long sent = 0;
    while (sent < size && !stopped) {
        size_t length = std::fread(chunk.data(), 1, std::min<size_t>(chunk.size(), static_cast<size_t>(size - sent)),
                                   file);
        if (length == 0) {
            // Shrunk or unreadable since it was measured: the board's copy is short.
            reporter.say(text::CannotReadSource, sourcePath);
            return kErrTransfer;
        }
        DiskOutcome outcome = disk.exchange(
            {DiskCommand::FileData, 0, chunk.data(), static_cast<int>(length), 100, 100});
        if (int rc = reportFailure(reporter, outcome, kFileDataTexts)) {
            if (isIncompleteReply(rc)) {
                reporter.say(text::FileIncompleteReply, rc);
                return rc;
            }
            reporter.say(text::FileDataError, rc);
            return kErrTransfer;
        }
        sent += static_cast<long>(length);
        stopped = reporter.say(text::SentBytes, sent, size);
        if (!stopped && Reporter::hasCallback())
            stopped = reporter.progress(ProgressSteps::clampPercent(sent * 100 / size));
    }
    return 0;
}

// The source opened for reading and its size; nullptr when it cannot be
// opened or is not a regular file (a folder opens but has no bytes).
FILE* openSource(const char* sourcePath, long& size)
{
    FILE* file = OpenRegularFile(sourcePath, "rb");
    if (!file)
        return nullptr;
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > LONG_MAX) {
        std::fclose(file);
        return nullptr;
    }
    size = static_cast<long>(info.st_size);
    return file;
}

// File info creates or empties the board's file, so nothing may stop the
// export after it but the data: the source is opened and measured, and a
// stop asked so far honoured, before it goes out.
int sendFile(DiskSession& disk, Reporter& reporter, const char* sourcePath, const char* destPath, bool& stopped)
{
    reporter.say(text::Downloading, sourcePath);
    stopped = reporter.stopAsked();
    if (stopped)
        return 0;
    long size = 0;
    FILE* file = openSource(sourcePath, size);
    if (!file) {
        reporter.say(text::CannotOpenSource, sourcePath);
        return kErrTransfer;
    }
    int rc = sendFileInfo(disk, reporter, sourcePath, destPath);
    if (rc == 0) {
        reporter.say("%s", text::FileInfoSent);
        rc = sendFileData(disk, reporter, file, sourcePath, size, stopped);
    }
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
    Reporter reporter;
    reporter.say(text::PortInitializing, static_cast<long long>(settings.comm.port) + 1);
    DiskConnection connection(reporter);
    DiskSession disk(connection.port(), reporter, settings.driveType);
    int rc = startSession(connection, disk, settings, true);
    bool stopped = false;
    if (rc == 0)
        rc = sendFile(disk, reporter, sourcePath, destPath, stopped);
    if (stopped)
        reporter.say("%s", text::Canceled);
    connection.close(true);
    return rc;
}

int diskVerifyVolume(const LoaderSettings& settings)
{
    Reporter reporter;
    DiskConnection connection(reporter);
    DiskSession disk(connection.port(), reporter, settings.driveType);
    int rc = startSession(connection, disk, settings, false);
    if (rc == 0)
        rc = reportFailure(reporter, disk.exchange({DiskCommand::VerifyVolume, 0, nullptr, 0, 0, 1000}), kVerifyTexts);
    connection.close(false);
    return rc;
}

} // namespace razo::varnik
