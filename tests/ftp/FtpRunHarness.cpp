/*
 * Runs ProcessingFTPThread on its own thread while the test's thread waits with its event loop
 * running, so reports travel through the real channel. Each report's id is recorded before the
 * handler applies it, and status lines are collected from the progress model as it adds them.
 */
#include "tests/ftp/FtpRunHarness.h"

#include "tests/ftp/FtpServers.h"

#include <thread>

using namespace razo;

// Members are built in declaration order, so operation and progress exist before handler takes
// them.
FtpRunHarness::FtpRunHarness() : progress(true, {}), handler(operation, progress), channel(*this)
{
    QObject::connect(&progress, &ProgressModel::lineAdded, [this](const QString& line) { lines.append(line); });
}

FtpRunHarness::~FtpRunHarness() { channel.close(); }

void FtpRunHarness::onThreadMessage(const ThreadMessage& message)
{
    reports.append(message.id);
    handler.onThreadMessage(message);
}

int FtpRunHarness::run(const FtpJob& job, const std::function<bool()>& stopWhen)
{
    std::atomic<bool> done{false};
    std::atomic<int> exitCode{-100};
    std::thread worker([&] {
        exitCode = ProcessingFTPThread(job, channel, stop);
        done = true;
    });
    bool ended = waitUntil([&] { return done.load() || (stopWhen && stopWhen()); }, 60000);
    if (ended && !done) {
        stop = true;
        ended = waitUntil([&] { return done.load(); }, kEndAfterStopMs);
    }
    if (!ended) {
        stop = true;
        channel.close();
    }
    // The worker's lambda holds references to these locals, so it is joined before returning on
    // every path.
    worker.join();
    return ended ? exitCode.load() : -100;
}

FtpJob ftpJob(int port, const char* user, const char* password, const QString& projectFolder, bool wholeProject)
{
    FtpJob job;
    job.server = {QStringLiteral("127.0.0.1"), port, QString::fromLatin1(user), QString::fromLatin1(password)};
    job.projectFolder = projectFolder;
    job.wholeProject = wholeProject;
    return job;
}
