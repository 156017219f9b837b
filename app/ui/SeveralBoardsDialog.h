#pragma once
// "Publish to Several Boards": renders a SeveralBoardsModel. One row per
// port found (check box, device, state, progress bar, last status line,
// result, Details for the board's full log), the board of the main window,
// the command choice, Start, STOP and Close (enabled when nothing runs).
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace razo {

class SeveralBoardsModel;

class SeveralBoardsDialog : public QDialog {
    Q_OBJECT
public:
    SeveralBoardsDialog(SeveralBoardsModel& model, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }
    QComboBox* commandBox() const { return m_command; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* closeButton() const { return m_close; }
    // The full log of a row, as Details shows it.
    QString details(int row) const;

protected:
    void reject() override;

private:
    void start();
    void showRow(int row);
    void updateButtons();

    SeveralBoardsModel& m_model;
    QTableWidget* m_table = nullptr;
    QComboBox* m_command = nullptr;
    QLabel* m_board = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace razo
