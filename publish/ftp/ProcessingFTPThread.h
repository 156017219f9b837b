#pragma once
// The FTP publish worker: connects to the board's FTP server, then either
// clears the remote root and uploads every file of the project root
// (whole-project mode) or uploads the selected files only, reporting through
// the thread message. Runs on its own thread and reads nothing but its job.
#include "publish/ftp/FtpSession.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace razo {

class ThreadMessageSender;

struct FtpJob {
    // Host, port, login and password from the settings.
    FtpLogin server;
    // Connect to the project's "ip" instead of the host, when it has one.
    bool useIpFromProject = false;
    bool wholeProject = true;
    QString projectFolder;
    // Selected-files mode: the selected names of the project list, in order.
    QStringList selectedNames;
    // What the server may make the run hold or wait for.
    FtpLimits limits;
};

// Exit codes.
inline constexpr int kFtpRunDone = 0;
inline constexpr int kFtpNoConnection = 1;
inline constexpr int kFtpStopped = -1;

// The address the run connects to: the project's ip, or the host.
QString ftpServerAddress(const FtpJob& job);

// Runs `job` on the calling thread. `stop` (set by another thread) ends the
// run within about 100 ms: the step under way is cut off, the connection
// closed, and ID_THREAD_END still sent. Always ends with ID_THREAD_END,
// which carries the exit code.
int ProcessingFTPThread(const FtpJob& job, ThreadMessageSender& sender, const std::atomic<bool>& stop);

} // namespace razo
