#include "fleet/BoardFleet.h"

#include "project/ProjectWorkspace.h"
#include "publish/worker/ProgressModel.h"

#include <QEventLoop>
#include <QFile>

namespace razo {

BoardFleet::BoardFleet(const FleetSetup& setup, QObject* parent)
    : QObject(parent), m_setup(setup), m_answers(setup.box), m_prompts(setup.prompts)
{
    const bool ftp = m_setup.target.isArm() && m_setup.settings.publishMethod == 2 && !m_setup.hosts.isEmpty();
    const int count = int(ftp ? m_setup.hosts.size() : m_setup.ports.size());
    for (int i = 0; i < count; ++i) {
        FleetBoardSetup board{{}, {}, m_setup.target, m_setup.settings};
        if (ftp) {
            board.name = m_setup.hosts[i];
            board.settings.host = m_setup.hosts[i];
            board.settings.useIpFromProject = 0; // the host named is the one meant
        } else {
            board.name = portName(m_setup.ports[i].index);
            board.device = m_setup.ports[i].device;
            board.target.portIndex = m_setup.ports[i].index;
            board.settings.comPort = m_setup.ports[i].index;
        }
        auto member = std::make_unique<FleetBoard>(board, m_setup.workspace, m_answers, m_prompts,
                                                   m_setup.programFolder, m_setup.helperFolder, m_setup.stopRequest);
        FleetBoard* raw = member.get();
        connect(raw, &FleetBoard::lineAdded, this, [this, i](const QString& line) { emit boardLine(i, line); });
        connect(raw, &FleetBoard::progressChanged, this, [this, i](int percent) { emit boardProgress(i, percent); });
        // Queued: the worker's last report is still being handled when its
        // busy flag drops, and the worker is joined only after that.
        connect(
            raw, &FleetBoard::workerEnded, this, [this, i] { boardEnded(i); }, Qt::QueuedConnection);
        m_boards.push_back(std::move(member));
    }
}

BoardFleet::~BoardFleet()
{
    stop();
    waitForIdle();
    m_boards.clear();
    if (!m_image.isEmpty())
        QFile::remove(m_image);
}

QString BoardFleet::refusal() const
{
    if (m_boards.empty())
        return QStringLiteral("no board to run on");
    return samePortRefusal(m_setup.ports);
}

bool BoardFleet::allOk() const
{
    for (const auto& board : m_boards)
        if (board->result() != FleetResult::Ok)
            return false;
    return !m_boards.empty();
}

bool BoardFleet::run(FleetCommand command, const QString& hexFile)
{
    if (m_running || !refusal().isEmpty())
        return false;
    m_running = true;
    m_selection.clear();
    m_pending = int(m_boards.size());
    QString image;
    const bool sharedImage = command == FleetCommand::PublishProject && !m_setup.target.isArm();
    if (sharedImage) {
        image = buildSharedImage();
        if (image.isEmpty()) {
            // The checks or the build failed: no board gets anything.
            for (int i = 0; i < int(m_boards.size()); ++i) {
                m_boards[size_t(i)]->begin();
                m_boards[size_t(i)]->settle(declined());
                emit boardFinished(i);
            }
            m_pending = 0;
            m_running = false;
            emit finished();
            return true;
        }
    }
    for (int i = 0; i < int(m_boards.size()); ++i)
        startBoard(i, command, hexFile, image);
    return true;
}

QString BoardFleet::buildSharedImage()
{
    // The first board runs the checks and builds the image, reporting its
    // lines as its own; every board (the first too) then sends it.
    FleetBoard& first = *m_boards.front();
    m_image = first.commands().prepareDiskImage();
    if (!m_image.isEmpty())
        m_imageListed = ExitCleanupFile(QFile::encodeName(m_image).toStdString());
    return m_image;
}

void BoardFleet::startBoard(int index, FleetCommand command, const QString& hexFile, const QString& image)
{
    FleetBoard& board = *m_boards[size_t(index)];
    // Every board sends what the first one did: the list's refresh after a
    // start drops the selection before the next board reads it.
    if (index == 0)
        m_selection = m_setup.workspace.selectedNames();
    else if (!m_selection.isEmpty())
        m_setup.workspace.setSelectedNames(m_selection);
    board.begin();
    emit boardStarted(index);
    const bool stopped = m_stopped || (m_setup.stopRequest && m_setup.stopRequest->load());
    if (stopped) {
        board.stop();
    } else {
        switch (command) {
        case FleetCommand::PublishProject:
            if (!image.isEmpty())
                board.commands().sendBuiltImage(image);
            else
                board.commands().publishProject();
            break;
        case FleetCommand::UpdateFiles:
            if (m_setup.target.isArm() && m_setup.settings.publishMethod == 2 && !m_setup.hosts.isEmpty())
                board.ftp().updateFiles();
            else
                board.commands().updateFilesCom();
            break;
        case FleetCommand::FirmwareUpgrade: board.commands().firmwareUpgrade(hexFile); break;
        case FleetCommand::FormatDisk: board.commands().formatDisk(); break;
        case FleetCommand::CopyConfigFiles: board.commands().copyConfigFiles(); break;
        }
        // Nothing was selected and the first board went on with every file
        // (its question answered): so do the others, without asking again.
        if (index == 0 && m_selection.isEmpty() && board.ran())
            m_selection = m_setup.workspace.fileNames();
    }
    // A command refused by its checks, or a worker already over, ends here.
    if (!board.isBusy())
        boardEnded(index);
}

void BoardFleet::boardEnded(int index)
{
    FleetBoard& board = *m_boards[size_t(index)];
    if (board.result() != FleetResult::Running)
        return;
    // Its end comes again once the worker has been let go: waiting for it
    // here would nest an event loop inside the delivery of another event.
    if (board.workerRunning())
        return;
    board.commands().waitForIdle();
    board.settle(declined());
    emit boardFinished(index);
    if (--m_pending > 0)
        return;
    m_running = false;
    if (!m_image.isEmpty()) {
        QFile::remove(m_image);
        m_image.clear();
        m_imageListed = {};
    }
    emit finished();
}

void BoardFleet::stop()
{
    m_stopped = true;
    for (auto& board : m_boards)
        board->stop();
}

void BoardFleet::holdStop()
{
    // The boards are made once, in the constructor: reading the list from
    // another thread is safe.
    for (auto& board : m_boards)
        board->holdStop();
}

void BoardFleet::waitForIdle()
{
    if (!m_running)
        return;
    QEventLoop loop;
    connect(this, &BoardFleet::finished, &loop, &QEventLoop::quit);
    if (m_running)
        loop.exec();
}

} // namespace razo
