/*
 * Runs the two FTP publish commands from the user-interface thread. Each command does nothing
 * while the shared worker session is busy, checks the project list, builds an FtpJob from a
 * settings snapshot and hands it to ProcessingFTPThread on the session. The session's finished
 * signal also fires for the serial commands' workers, so m_running marks a run as this object's
 * own. Only for such a run does workerEnded clear the busy state, hide the progress view unless it
 * is to stay open, and emit finished.
 */
#include "publish/FtpPublisher.h"

#include "core/OperationState.h"
#include "core/TargetState.h"
#include "platform/MessageBox.h"
#include "project/ProjectTexts.h"
#include "project/ProjectWorkspace.h"
#include "publish/PublishChecks.h"
#include "publish/worker/ProgressModel.h"
#include "publish/worker/WorkerSession.h"

namespace razo {

FtpPublisher::FtpPublisher(PublishServices services, WorkerSession& session, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_session(session)
{
    // The session's workers are the serial commands' too: workerEnded
    // looks whether the run was ours.
    connect(&m_session, &WorkerSession::finished, this, &FtpPublisher::workerEnded);
}

void FtpPublisher::info(const QString& text) { m_services.box.show(text, MsgButtons::Ok, MsgIcon::None); }

// The job is a snapshot: the lambda in start captures it by value, so a settings change during the
// run never reaches the worker. Selected names are filled only in selected-files mode.
FtpJob FtpPublisher::makeJob(bool wholeProject) const
{
    const AppSettings settings = m_services.settings();
    FtpJob job;
    job.server = {settings.host, settings.port, settings.login, settings.password};
    job.useIpFromProject = settings.useIpFromProject != 0;
    job.wholeProject = wholeProject;
    job.projectFolder = m_services.workspace.projectFolder();
    if (!wholeProject)
        job.selectedNames = m_services.workspace.selectedNames();
    return job;
}

void FtpPublisher::publishProject()
{
    if (m_session.isRunning())
        return;
    ProjectWorkspace& workspace = m_services.workspace;
    if (workspace.fileNames().isEmpty()) {
        info(ProjectTexts::noFilesInList);
        return;
    }
    // Publish Project always sends every listed file, so the selection is widened to all rows
    // before the size check and the config-file check read it.
    workspace.selectAll();
    if (!workspace.selectionFits(m_services.target.target(), m_services.settings().diskSize)) {
        info(kSelectionTooBigText);
        return;
    }
    QString message;
    // With FTP the check also wants config_ftp.txt; any answer but Yes ends the command before
    // anything is started.
    if (!checkConfigFilesSelected(workspace.selectedNames(), true, message) &&
        m_services.box.show(message, MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    start(makeJob(true));
}

void FtpPublisher::updateFiles()
{
    if (m_session.isRunning())
        return;
    if (const QString refusal = updateFilesRefusal(m_services.workspace); !refusal.isEmpty()) {
        info(refusal);
        return;
    }
    start(makeJob(false));
}

void FtpPublisher::start(const FtpJob& job)
{
    // Busy from here to the end of the run: no second board command while
    // the worker starts (its start report sets it again).
    m_services.operation.setBusy(true);
    m_services.progress.setKeepOpen(false);
    m_services.progress.clearCancel();
    ThreadMessageSender& sender = m_session.sender();
    const std::atomic<bool>& stop = m_session.stopFlag();
    m_running = m_session.start([job, &sender, &stop] { ProcessingFTPThread(job, sender, stop); });
    // No worker will report an end, so the busy state set above is cleared here.
    if (!m_running) {
        m_services.box.show(QString::fromLatin1(kNoWorkerThread), MsgButtons::Ok, MsgIcon::Warning);
        m_services.operation.setBusy(false);
    }
}

void FtpPublisher::workerEnded(int exitCode)
{
    if (!m_running)
        return;
    m_running = false;
    m_services.operation.setBusy(false);
    ProgressModel& progress = m_services.progress;
    if (progress.isVisible() && !progress.keepOpen())
        progress.hide();
    emit finished(exitCode);
}

} // namespace razo
