#include "fleet/FleetBoard.h"

#include "project/ProjectWorkspace.h"
#include "publish/ftp/FtpTexts.h"

#include <QRegularExpression>

namespace razo {

namespace {

// The loaders' own counts: a file's progress ("Sent 1024/1300 bytes") and a
// written block of an image or of the flash ("Success writing 512 bytes, ...").
const QRegularExpression kSentLine(QStringLiteral("^Sent (\\d+)/(\\d+) bytes"));
const QRegularExpression kWrittenLine(QStringLiteral("^Success writing (\\d+) bytes"));

// The board's last line that says how its run went: the FTP session's
// closing lines come after its failure, so they are passed over; the line
// ends are the dialog's, not the summary's.
QString lastTellingLine(const QStringList& log)
{
    const QString closing = QString::fromLatin1(FtpTexts::kClosing);
    const QString closed = QString::fromLatin1(FtpTexts::kClosed).trimmed();
    for (auto line = log.crbegin(); line != log.crend(); ++line) {
        const QString text = line->trimmed();
        if (!text.isEmpty() && text != closing && text != closed)
            return text;
    }
    return {};
}

} // namespace

FleetBoard::FleetBoard(const FleetBoardSetup& setup, ProjectWorkspace& workspace, MessageBox& box,
                       PublishPrompts& prompts, const QString& programFolder, const QString& helperFolder,
                       const std::atomic<bool>* stopRequest)
    : m_setup(setup), m_progress(false, nullptr)
{
    m_target.setTarget(setup.target);
    m_progress.setStopRequest(stopRequest);
    // The activity log gets every line with its board.
    m_progress.setLogPrefix(setup.name + QStringLiteral(": "));
    const AppSettings snapshot = setup.settings;
    const PublishServices services{workspace,   m_target, m_operation,   m_progress,
                                   box,         prompts,  programFolder, [snapshot] { return snapshot; },
                                   helperFolder};
    m_publishing = std::make_unique<PublishingStack>(services);
    connect(&m_progress, &ProgressModel::lineAdded, this, [this](const QString& line) {
        m_log << line;
        countBytes(line);
        emit lineAdded(line);
    });
    connect(&m_progress, &ProgressModel::progressChanged, this, &FleetBoard::progressChanged);
    connect(&m_operation, &OperationState::busyChanged, this, [this](bool busy) {
        if (busy)
            m_ran = true;
    });
    // Told once the worker has been let go, so that settling the board never
    // waits for a worker still handing over its last report.
    connect(&m_publishing->session, &WorkerSession::finished, this, &FleetBoard::workerEnded);
}

FleetBoard::~FleetBoard() = default;

void FleetBoard::begin()
{
    m_result = FleetResult::Running;
    m_clock.start();
}

void FleetBoard::stop()
{
    m_stopAsked = true;
    // Held: a board stopped before its worker starts never runs it.
    m_publishing->session.holdStop();
    m_progress.stop();
}

void FleetBoard::settle(bool declined)
{
    if (m_result != FleetResult::Running)
        return;
    m_elapsedMs = m_clock.isValid() ? m_clock.elapsed() : 0;
    m_bytesDone += m_fileBytes;
    m_fileBytes = 0;
    const QString last = lastTellingLine(m_log);
    if (m_stopAsked || m_progress.cancelFlag()) {
        m_result = FleetResult::Stopped;
        m_resultText = last.isEmpty() ? QStringLiteral("stopped") : QStringLiteral("stopped: %1").arg(last);
    } else if (m_progress.keepOpen()) {
        m_result = FleetResult::Failed;
        m_resultText = last.isEmpty() ? QStringLiteral("failed") : last;
        if (m_progress.errorCode() != 0)
            m_resultText += QStringLiteral(" (loader code %1)").arg(m_progress.errorCode());
    } else if (declined) {
        m_result = FleetResult::Stopped;
        m_resultText = QStringLiteral("stopped: a question was answered No or a dialog cancelled");
    } else if (!m_ran) {
        m_result = FleetResult::Failed;
        m_resultText = last.isEmpty() ? QStringLiteral("nothing was sent to the board") : last;
    } else {
        m_result = FleetResult::Ok;
        m_resultText = QStringLiteral("ok");
    }
}

void FleetBoard::countBytes(const QString& line)
{
    if (const auto sent = kSentLine.match(line); sent.hasMatch()) {
        const qint64 now = sent.captured(1).toLongLong();
        // A count lower than the last one is the next file's first block.
        if (now < m_fileBytes)
            m_bytesDone += m_fileBytes;
        m_fileBytes = now;
        if (now == sent.captured(2).toLongLong()) {
            m_bytesDone += now;
            m_fileBytes = 0;
        }
        return;
    }
    if (const auto written = kWrittenLine.match(line); written.hasMatch())
        m_bytesDone += written.captured(1).toLongLong();
}

QString fleetResultWord(FleetResult result)
{
    switch (result) {
    case FleetResult::Waiting: return QStringLiteral("waiting");
    case FleetResult::Running: return QStringLiteral("running");
    case FleetResult::Ok: return QStringLiteral("ok");
    case FleetResult::Failed: return QStringLiteral("failed");
    case FleetResult::Stopped: return QStringLiteral("stopped");
    }
    return {};
}

} // namespace razo
