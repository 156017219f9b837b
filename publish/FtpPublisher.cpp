#include "publish/FtpPublisher.h"

#include <QCoreApplication>
#include <system_error>

#include "core/OperationState.h"
#include "core/TargetState.h"
#include "platform/MessageBox.h"
#include "project/ProjectTexts.h"
#include "project/ProjectWorkspace.h"
#include "publish/worker/ProgressModel.h"
#include "publish/PublishChecks.h"

namespace razo {

namespace {

// How often STOP is looked at while a worker runs.
constexpr int kCancelWatchMs = 100;

} // namespace

FtpPublisher::FtpPublisher(PublishServices services, ThreadMessageSender& sender, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_sender(sender),
      m_startThread([](std::function<void()> body) { return std::thread(std::move(body)); })
{
    m_cancelWatch.setInterval(kCancelWatchMs);
    connect(&m_cancelWatch, &QTimer::timeout, this, &FtpPublisher::watchCancel);
}

FtpPublisher::~FtpPublisher()
{
    if (!m_worker.joinable()) return;
    m_stop->store(true);
    // The worker may be waiting for this thread to take a report; keep
    // serving reports until it has ended (the stop flag ends it soon).
    while (!m_done->load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, kCancelWatchMs);
    // The worker's end may have been handled while events flowed.
    if (m_worker.joinable()) m_worker.join();
}

void FtpPublisher::info(const QString& text) { m_services.box.show(text, MsgButtons::Ok, MsgIcon::None); }

FtpJob FtpPublisher::makeJob(bool wholeProject) const
{
    const AppSettings settings = m_services.settings();
    FtpJob job;
    job.server = {settings.host, settings.port, settings.login, settings.password};
    job.useIpFromProject = settings.useIpFromProject != 0;
    job.wholeProject = wholeProject;
    job.projectFolder = m_services.workspace.projectFolder();
    if (!wholeProject) job.selectedNames = m_services.workspace.selectedNames();
    return job;
}

void FtpPublisher::publishProject()
{
    if (isRunning() && !m_done->load()) return;
    ProjectWorkspace& workspace = m_services.workspace;
    if (workspace.fileNames().isEmpty()) {
        info(ProjectTexts::noFilesInList);
        return;
    }
    workspace.selectAll();
    if (!workspace.selectionFits(m_services.target.target(), m_services.settings().diskSize)) {
        info(kSelectionTooBigText);
        return;
    }
    QString message;
    if (!checkConfigFilesSelected(workspace.selectedNames(), true, message)
        && m_services.box.show(message, MsgButtons::YesNo, MsgIcon::Warning) != MsgAnswer::Yes)
        return;
    start(makeJob(true));
}

void FtpPublisher::updateFiles()
{
    if (isRunning() && !m_done->load()) return;
    if (const QString refusal = updateFilesRefusal(m_services.workspace); !refusal.isEmpty()) {
        info(refusal);
        return;
    }
    start(makeJob(false));
}

void FtpPublisher::start(const FtpJob& job)
{
    // A worker that has sent its end may not have been joined yet.
    if (m_worker.joinable()) m_worker.join();
    // Busy from here to the end of the run: no second board command while
    // the worker starts (its start report sets it again).
    m_services.operation.setBusy(true);
    m_services.progress.setKeepOpen(false);
    m_services.progress.clearCancel();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    ThreadMessageSender& sender = m_sender;
    try {
        m_worker = m_startThread([this, job, stop, done, &sender] {
            const int exitCode = ProcessingFTPThread(job, sender, *stop);
            done->store(true);
            m_calls.post([this, exitCode] { workerEnded(exitCode); });
        });
    } catch (const std::system_error&) {
        m_worker = std::thread();
    }
    if (!m_worker.joinable()) {
        m_services.box.show(QString::fromLatin1(kNoWorkerThread), MsgButtons::Ok, MsgIcon::Warning);
        m_services.operation.setBusy(false);
        return;
    }
    m_stop = std::move(stop);
    m_done = std::move(done);
    m_cancelWatch.start();
}

void FtpPublisher::watchCancel()
{
    if (m_stop && m_services.progress.cancelFlag()) m_stop->store(true);
}

void FtpPublisher::workerEnded(int exitCode)
{
    m_cancelWatch.stop();
    if (m_worker.joinable()) m_worker.join();
    m_services.operation.setBusy(false);
    ProgressModel& progress = m_services.progress;
    if (progress.isVisible() && !progress.keepOpen()) progress.hide();
    emit finished(exitCode);
}

} // namespace razo
