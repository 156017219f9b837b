#pragma once
// The bar of the three target selectors: download port, board and drive.
#include "core/Target.h"

#include <QToolBar>

class QComboBox;

namespace razo {

class CTargetBar : public QToolBar {
    Q_OBJECT
public:
    explicit CTargetBar(QWidget* parent = nullptr);

    QComboBox* portSelector() const { return m_port; }
    QComboBox* boardSelector() const { return m_board; }
    QComboBox* driveSelector() const { return m_drive; }

    // Fills the port selector with the ports present and selects COM(comPort + 1)
    // when it is among them; otherwise nothing is selected.
    void fillPorts(const std::vector<int>& numbers, int comPort);
    // Fills the board selector and selects position targetBoard (none when out of range).
    void fillBoards(int targetBoard);
    // Refills the drive selector for the board shown and selects its first entry.
    void fillDrives(Board board);

    // Item data (zero-based index) of the selected port, -1 when none.
    int selectedPortIndex() const;
    // Board, port and drive as the selectors show them.
    Target target() const;
    bool isArmBoard() const;
    int driveCode() const;

private:
    QComboBox* addSelector(const QString& label, int minimumChars);

    QComboBox* m_port = nullptr;
    QComboBox* m_board = nullptr;
    QComboBox* m_drive = nullptr;
};

} // namespace razo
