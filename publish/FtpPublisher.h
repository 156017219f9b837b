#pragma once
// The two FTP commands of the project view on the user-interface thread:
// Publish Project with "Publish Files with FTP" (the whole project root,
// after the remote root has been cleared) and Update File(s) (Use FTP) (the
// selected files). Each checks the project list, takes a snapshot of the
// settings and starts ProcessingFTPThread on the worker session, then
// returns at once; the worker's reports come back through the session, and
// STOP reaches it through the session's stop flag.
#include "publish/PublishCommands.h"
#include "publish/ftp/ProcessingFTPThread.h"

#include <QObject>

namespace razo {

class WorkerSession;

class FtpPublisher : public QObject {
    Q_OBJECT
public:
    // Runs its workers on `session`, which the serial commands share: one
    // board operation at a time.
    FtpPublisher(PublishServices services, WorkerSession& session, QObject* parent = nullptr);

    // Publish Project, FTP branch: whole-project mode.
    void publishProject();
    // Update File(s) (Use FTP): selected-files mode.
    void updateFiles();

    // A run of ours has started and its closing steps have not run yet.
    bool isRunning() const { return m_running; }

signals:
    // The worker has ended and the command's closing steps have run; its
    // exit code is 0 done, 1 no connection, -1 stopped.
    void finished(int exitCode);

private:
    FtpJob makeJob(bool wholeProject) const;
    void start(const FtpJob& job);
    void workerEnded(int exitCode);
    void info(const QString& text);

    PublishServices m_services;
    WorkerSession& m_session;
    bool m_running = false;
};

} // namespace razo
