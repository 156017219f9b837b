/*
 * Runs one FTP publish job, with progress reported through `sender`: it sends start, picks the
 * host, connects, then either clears the remote root and copies the project root's files, or
 * copies only the selected files. Each failed pass sends an error message, but the run goes on. It
 * closes the session, sends end with the exit code, and returns that same code.
 */
#include "publish/ftp/ProcessingFTPThread.h"

#include "config/WebServerConfig.h"
#include "core/ActivityLog.h"
#include "platform/ErrorDescription.h"
#include "publish/ftp/FtpPasses.h"
#include "publish/ftp/FtpTexts.h"
#include "publish/worker/ThreadMessage.h"

namespace razo {

using namespace FtpTexts;

// The project's own IP replaces the configured host only when the job asks for it and
// ReadProjectIp returns a non-empty value.
QString ftpServerAddress(const FtpJob& job)
{
    if (job.useIpFromProject) {
        const QString ip = ReadProjectIp(job.projectFolder);
        if (!ip.isEmpty())
            return ip;
    }
    return job.server.host;
}

int ProcessingFTPThread(const FtpJob& job, ThreadMessageSender& sender, const std::atomic<bool>& stop)
{
    logRed("%s", kThreadStarted);
    sender.send(ThreadMessage::start());

    FtpLogin server = job.server;
    server.host = ftpServerAddress(job);
    FtpSession session(stop, job.limits);
    FtpPasses passes(session, sender, stop, job.projectFolder, job.limits);
    const QByteArray address = server.host.toUtf8();
    passes.status(kConnecting, address.constData());

    const FtpOutcome connected = session.connect(server);
    // A cancelled outcome also has a nonzero code, so it is checked before ok(); otherwise STOP
    // during connect would be reported as a connection failure.
    if (connected.cancelled()) {
        passes.status("%s", kStopped);
        sender.send(ThreadMessage::end(kFtpStopped));
        return kFtpStopped;
    }
    if (!connected.ok()) {
        passes.status(kConnectFailed, address.constData(), job.server.port,
                      GetErrorDescription(connected.code).toUtf8().constData());
        sender.send(ThreadMessage::error());
        sender.send(ThreadMessage::end(kFtpNoConnection));
        return kFtpNoConnection;
    }
    passes.status("%s", kConnected);

    if (job.wholeProject) {
        passes.status("%s", kErasing);
        if (!passes.ClearFTPDirectory(QStringLiteral("\\")))
            sender.send(ThreadMessage::error());
        // The copy is skipped after STOP, or when the server broke a bound of FtpLimits, but not
        // after ordinary failed deletes.
        if (!passes.stopped() && !passes.abandoned()) {
            passes.status("%s", kCopyingProject);
            if (!passes.CopyProjectToFTP())
                sender.send(ThreadMessage::error());
        }
    } else if (!passes.CopySelectedToFTP(job.selectedNames)) {
        sender.send(ThreadMessage::error());
    }

    // The stop flag is read once, so the status line and the exit code agree even if STOP arrives
    // while the session closes.
    const bool stopped = passes.stopped();
    if (stopped) {
        passes.status("%s", kStopped);
        // Keep the dialog open so that the line about the partial file is read.
        if (passes.partialFileLeft())
            sender.send(ThreadMessage::error());
    }
    passes.status("%s", kClosing);
    session.close();
    passes.status("%s", kClosed);
    const int exitCode = stopped ? kFtpStopped : kFtpRunDone;
    sender.send(ThreadMessage::end(exitCode));
    return exitCode;
}

} // namespace razo
