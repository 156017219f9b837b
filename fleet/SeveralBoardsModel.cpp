/*
 * Keeps one row per port given, in the same order. start() builds a BoardFleet from the checked
 * rows and records in m_rowOfBoard which row each board index belongs to. It then turns the
 * fleet's per-board signals into row updates and rowChanged. isRunning holds only while a fleet
 * exists and reports running. The last fleet is kept after it finishes, so boardEvent can still
 * read its boards, until the next start replaces it.
 */
#include "fleet/SeveralBoardsModel.h"

#include "fleet/BoardFleet.h"

namespace razo {

SeveralBoardsModel::SeveralBoardsModel(SeveralBoardsServices services, const QList<FleetPort>& ports, QObject* parent)
    : QObject(parent), m_services(services)
{
    for (const FleetPort& port : ports) {
        SeveralBoardsRow row;
        row.port = port;
        m_rows.append(row);
    }
}

SeveralBoardsModel::~SeveralBoardsModel() = default;

void SeveralBoardsModel::setChecked(int row, bool checked)
{
    // Checks are frozen while a fleet runs, and an out-of-range row is ignored.
    if (isRunning() || row < 0 || row >= m_rows.size())
        return;
    m_rows[row].checked = checked;
    emit rowChanged(row);
}

QList<FleetCommand> SeveralBoardsModel::commands() const
{
    // A target that is not ARM offers only Publish Project and Firmware Upgrade.
    if (!m_target.isArm())
        return {FleetCommand::PublishProject, FleetCommand::FirmwareUpgrade};
    return {FleetCommand::PublishProject, FleetCommand::FirmwareUpgrade, FleetCommand::FormatDisk,
            FleetCommand::CopyConfigFiles};
}

bool SeveralBoardsModel::isRunning() const { return m_fleet && m_fleet->isRunning(); }

bool SeveralBoardsModel::canStart() const
{
    // A command chosen before the target changed, such as Format Disk on the 8051 board, blocks
    // Start until another command is chosen.
    if (isRunning() || !commands().contains(m_command))
        return false;
    for (const SeveralBoardsRow& row : m_rows)
        if (row.checked)
            return true;
    return false;
}

QString SeveralBoardsModel::start()
{
    // Every reason canStart refuses, including a run in progress or an unoffered command, returns
    // this same text.
    if (!canStart())
        return QStringLiteral("Check at least one port.");
    QList<FleetPort> ports;
    m_rowOfBoard.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].checked)
            continue;
        ports.append(m_rows[i].port);
        // With rows 0 and 2 checked this holds [0, 2], so fleet board 1 updates row 2.
        m_rowOfBoard.append(i);
    }
    // Serial ports only: the fleet's FTP hosts are the command line's.
    AppSettings settings = m_settings;
    settings.publishMethod = 1;
    m_fleet.reset(); // the last run's boards
    m_fleet = std::make_unique<BoardFleet>(FleetSetup{m_services.workspace,
                                                      m_services.box,
                                                      m_services.prompts,
                                                      m_services.programFolder,
                                                      m_services.helperFolder,
                                                      m_target,
                                                      settings,
                                                      ports,
                                                      {},
                                                      nullptr});
    // On a refusal the new fleet is dropped before any row is touched, so the rows still show the
    // last run.
    if (const QString refusal = m_fleet->refusal(); !refusal.isEmpty()) {
        m_fleet.reset();
        return refusal;
    }
    // Only the checked rows are cleared; unchecked rows keep whatever an earlier run left in them.
    for (int board = 0; board < m_rowOfBoard.size(); ++board) {
        SeveralBoardsRow& row = m_rows[m_rowOfBoard[board]];
        row.state = QStringLiteral("waiting");
        row.percent = 0;
        row.lastLine.clear();
        row.result.clear();
        row.log.clear();
        emit rowChanged(m_rowOfBoard[board]);
    }
    // These connections go to the new fleet only; the previous fleet's connections ended when it
    // was destroyed.
    connect(m_fleet.get(), &BoardFleet::boardLine, this, [this](int board, const QString& line) {
        SeveralBoardsRow& row = m_rows[m_rowOfBoard[board]];
        row.lastLine = line;
        row.log << line;
        emit rowChanged(m_rowOfBoard[board]);
    });
    connect(m_fleet.get(), &BoardFleet::boardProgress, this, [this](int board, int percent) {
        // The bar drops to 0 when a run ends: the row keeps how far it got.
        if (percent <= 0)
            return;
        m_rows[m_rowOfBoard[board]].percent = percent;
        emit rowChanged(m_rowOfBoard[board]);
    });
    connect(m_fleet.get(), &BoardFleet::boardStarted, this, [this](int board) { boardEvent(board); });
    connect(m_fleet.get(), &BoardFleet::boardFinished, this, [this](int board) { boardEvent(board); });
    connect(m_fleet.get(), &BoardFleet::finished, this, [this] { emit runningChanged(false); });
    emit runningChanged(true);
    m_fleet->run(m_command);
    return {};
}

void SeveralBoardsModel::boardEvent(int board)
{
    // The fleet's boards are in the order of the ports given to it, which is the order of
    // m_rowOfBoard.
    const FleetBoard& member = *m_fleet->boards()[size_t(board)];
    SeveralBoardsRow& row = m_rows[m_rowOfBoard[board]];
    row.state = fleetResultWord(member.result());
    // A board that has just started keeps its cleared result until it leaves Running.
    if (member.result() != FleetResult::Running)
        row.result = member.resultText();
    emit rowChanged(m_rowOfBoard[board]);
}

void SeveralBoardsModel::stop()
{
    // Before the first start there is no fleet, and stop does nothing.
    if (m_fleet)
        m_fleet->stop();
}

} // namespace razo
