/*
 * Builds a fixed toolbar of three labelled combo boxes for port, board and drive, and turns their
 * state into a Target. Each fill method repopulates one selector with its signals blocked, so
 * refilling never emits currentIndexChanged, and chooses the starting item itself. target() reads
 * all three selectors on every call, and isArmBoard and driveCode are derived from it.
 */
#include "app/ui/CTargetBar.h"

#include "core/TargetSelectors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace razo {

CTargetBar::CTargetBar(QWidget* parent) : QToolBar(QStringLiteral("Target"), parent)
{
    setObjectName(QStringLiteral("targetBar"));
    setMovable(false);
    m_port = addSelector(QStringLiteral("Download Port:"), 8);
    m_board = addSelector(QStringLiteral("Board:"), 22);
    m_drive = addSelector(QStringLiteral("Drive:"), 20);
    m_port->setObjectName(QStringLiteral("portSelector"));
    m_board->setObjectName(QStringLiteral("boardSelector"));
    m_drive->setObjectName(QStringLiteral("driveSelector"));
}

QComboBox* CTargetBar::addSelector(const QString& label, int minimumChars)
{
    auto* text = new QLabel(label, this);
    text->setContentsMargins(8, 0, 4, 0);
    addWidget(text);
    auto* combo = new QComboBox(this);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumContentsLength(minimumChars);
    addWidget(combo);
    return combo;
}

void CTargetBar::fillPorts(const std::vector<int>& numbers, int comPort)
{
    const QSignalBlocker block(m_port);
    m_port->clear();
    for (const auto& entry : TargetSelectors::portEntries(numbers))
        m_port->addItem(entry.text, entry.index);
    // findData returns -1 when no item carries comPort, which leaves the port selector with
    // nothing selected.
    m_port->setCurrentIndex(m_port->findData(comPort));
}

void CTargetBar::fillBoards(int targetBoard)
{
    const QSignalBlocker block(m_board);
    m_board->clear();
    m_board->addItems(TargetSelectors::boardNames());
    // With three names, for example, a saved 3 or -1 is out of range and leaves no board selected.
    m_board->setCurrentIndex(targetBoard >= 0 && targetBoard < m_board->count() ? targetBoard : -1);
}

void CTargetBar::fillDrives(Board board)
{
    const QSignalBlocker block(m_drive);
    m_drive->clear();
    for (const auto& entry : TargetSelectors::driveEntries(board))
        m_drive->addItem(entry.text, static_cast<int>(entry.drive));
    m_drive->setCurrentIndex(0);
}

int CTargetBar::selectedPortIndex() const { return m_port->currentIndex() < 0 ? -1 : m_port->currentData().toInt(); }

Target CTargetBar::target() const
{
    Target target;
    // With no board selected, boardFromText is given an empty string rather than whatever text the
    // combo holds.
    target.board = TargetSelectors::boardFromText(m_board->currentIndex() < 0 ? QString() : m_board->currentText());
    target.portIndex = selectedPortIndex();
    // driveIndex is the position in the list, or -1 when the list is empty.
    target.driveIndex = m_drive->currentIndex();
    target.drive = TargetSelectors::driveAt(target.board, target.driveIndex);
    return target;
}

bool CTargetBar::isArmBoard() const { return target().isArm(); }

int CTargetBar::driveCode() const { return target().driveCode(); }

} // namespace razo
