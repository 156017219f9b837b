#pragma once
// The two FTP commands of the project view on the user-interface thread:
// Publish Project with "Publish Files with FTP" (the whole project root,
// after the remote root has been cleared) and Update File(s) (Use FTP) (the
// selected files). Each checks the project list, takes a snapshot of the
// settings and starts ProcessingFTPThread, then returns at once; the worker's
// reports come back through the sender's channel. While the worker runs,
// STOP in the progress dialog is passed on to it within 100 ms.
#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ThreadCallQueue.h"
#include "publish/ftp/ProcessingFTPThread.h"
#include "publish/PublishCommands.h"

namespace razo {

class ThreadMessageSender;

class FtpPublisher : public QObject {
    Q_OBJECT
public:
    using ThreadStarter = PublishCommands::ThreadStarter;

    // `sender` is the channel the worker reports through; it must be served
    // by this thread's event loop (or closed) while a worker runs.
    FtpPublisher(PublishServices services, ThreadMessageSender& sender, QObject* parent = nullptr);
    // Stops a running worker and waits for its end.
    ~FtpPublisher() override;

    // Publish Project, FTP branch: whole-project mode.
    void publishProject();
    // Update File(s) (Use FTP): selected-files mode.
    void updateFiles();

    bool isRunning() const { return m_worker.joinable(); }

    // Tests make starting the thread fail.
    void setThreadStarter(ThreadStarter starter) { m_startThread = std::move(starter); }

signals:
    // The worker has ended and the command's closing steps have run; its
    // exit code is 0 done, 1 no connection, -1 stopped.
    void finished(int exitCode);

private:
    FtpJob makeJob(bool wholeProject) const;
    void start(const FtpJob& job);
    void workerEnded(int exitCode);
    void watchCancel();
    void info(const QString& text);

    PublishServices m_services;
    ThreadMessageSender& m_sender;
    ThreadStarter m_startThread;
    QTimer m_cancelWatch;
    // The worker's end, told to this object's thread.
    ThreadCallQueue m_calls;
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<std::atomic<bool>> m_done;
};

} // namespace razo
