/*
 * Mirrors a SeveralBoardsModel in a table, one row per model row, with a command list and Start,
 * STOP and Close buttons. User actions go to the model: check boxes call setChecked, the command
 * list calls setCommand, Start calls start and STOP calls stop. The model answers with rowChanged,
 * which repaints one row through showRow, and with runningChanged, which calls updateButtons. The
 * dialog keeps no state of its own beyond the widgets. Button states are recomputed from the model
 * after every action that can change them.
 */
#include "app/ui/SeveralBoardsDialog.h"

#include "fleet/SeveralBoardsModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace razo {

namespace {

// The enum order gives the table's column indices, and ColumnCount (7) sizes the table and matches
// the seven header labels. The Details column has an empty header.
enum Column { Port, Device, State, Progress, LastLine, Result, Details, ColumnCount };

} // namespace

SeveralBoardsDialog::SeveralBoardsDialog(SeveralBoardsModel& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setWindowTitle(QStringLiteral("Publish to Several Boards"));
    auto* layout = new QVBoxLayout(this);
    m_board = new QLabel(model.target().isArm() ? QStringLiteral("Board: Tarvi+ (DUOPAK/ARM-E)")
                                                : QStringLiteral("Board: Tarvi (DUOPAK/51-E)"),
                         this);
    layout->addWidget(m_board);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(new QLabel(QStringLiteral("Command:"), this));
    m_command = new QComboBox(this);
    // Each item stores the command's int value as data, which is read back when the command is
    // sent to the model.
    for (FleetCommand command : model.commands())
        m_command->addItem(fleetCommandName(command), int(command));
    commandRow->addWidget(m_command, 1);
    layout->addLayout(commandRow);

    // The row count is taken once, from the model's rows at construction.
    m_table = new QTableWidget(int(model.rows().size()), ColumnCount, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Port"), QStringLiteral("Device"), QStringLiteral("State"),
                                        QStringLiteral("Progress"), QStringLiteral("Last status line"),
                                        QStringLiteral("Result"), QString()});
    m_table->horizontalHeader()->setSectionResizeMode(LastLine, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < model.rows().size(); ++row) {
        for (int column = 0; column < ColumnCount; ++column)
            m_table->setItem(row, column, new QTableWidgetItem);
        // The Port cell is only enabled and checkable. Editing of every cell is blocked by
        // NoEditTriggers.
        m_table->item(row, Port)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        m_table->setCellWidget(row, Progress, new QProgressBar(m_table));
        auto* detailsButton = new QPushButton(QStringLiteral("Details..."), m_table);
        // row is captured by value, so each button shows its own row's log in a modal box titled
        // with the port's device. The box's children are parented to it and go with it.
        connect(detailsButton, &QPushButton::clicked, this, [this, row] {
            QDialog box(this);
            box.setWindowTitle(m_model.rows()[row].port.device);
            auto* text = new QPlainTextEdit(details(row), &box);
            text->setReadOnly(true);
            auto* boxLayout = new QVBoxLayout(&box);
            boxLayout->addWidget(text);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &box);
            connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
            boxLayout->addWidget(buttons);
            box.exec();
        });
        m_table->setCellWidget(row, Details, detailsButton);
        showRow(row);
    }
    // Only check changes in the Port column matter. setChecked is called only when the state
    // differs from the model's, and the buttons are refreshed because the checks can change
    // canStart.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != Port)
            return;
        const bool checked = item->checkState() == Qt::Checked;
        if (m_model.rows()[item->row()].checked != checked)
            m_model.setChecked(item->row(), checked);
        updateButtons();
    });
    layout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_stop = new QPushButton(QStringLiteral("STOP"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    buttons->addStretch(1);
    for (QPushButton* button : {m_start, m_stop, m_close})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, &SeveralBoardsDialog::start);
    connect(m_stop, &QPushButton::clicked, &m_model, &SeveralBoardsModel::stop);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Connected after the items were added, so filling the list sends nothing to the model.
    connect(m_command, &QComboBox::currentIndexChanged, this, [this] {
        m_model.setCommand(FleetCommand(m_command->currentData().toInt()));
        updateButtons();
    });
    connect(&m_model, &SeveralBoardsModel::rowChanged, this, &SeveralBoardsDialog::showRow);
    connect(&m_model, &SeveralBoardsModel::runningChanged, this, &SeveralBoardsDialog::updateButtons);
    // That is why the first command is pushed to the model here by hand.
    m_model.setCommand(FleetCommand(m_command->currentData().toInt()));
    // Height grows with the rows: 4 ports give 120 + 32 × 4 = 248 pixels.
    resize(820, 120 + 32 * int(model.rows().size()));
    updateButtons();
}

QString SeveralBoardsDialog::details(int row) const { return m_model.rows()[row].log.join(QLatin1Char('\n')); }

void SeveralBoardsDialog::start()
{
    // An empty string means the run started. Any other text is the refusal, shown as a warning.
    if (const QString refusal = m_model.start(); !refusal.isEmpty())
        QMessageBox::warning(this, windowTitle(), refusal);
    updateButtons();
}

void SeveralBoardsDialog::showRow(int row)
{
    const SeveralBoardsRow& data = m_model.rows()[row];
    // Blocks itemChanged while the cells are set; otherwise setCheckState would feed back into the
    // model's setChecked.
    const QSignalBlocker blocker(m_table);
    // The port index is zero-based: index 2 shows as COM3.
    m_table->item(row, Port)->setText(QStringLiteral("COM%1").arg(data.port.index + 1));
    m_table->item(row, Port)->setCheckState(data.checked ? Qt::Checked : Qt::Unchecked);
    m_table->item(row, Device)->setText(data.port.device);
    m_table->item(row, State)->setText(data.state);
    m_table->item(row, LastLine)->setText(data.lastLine);
    m_table->item(row, Result)->setText(data.result);
    // The cell widget is the progress bar created for this row in the constructor.
    static_cast<QProgressBar*>(m_table->cellWidget(row, Progress))->setValue(data.percent);
}

void SeveralBoardsDialog::updateButtons()
{
    // The command can change only while nothing runs, and STOP is enabled only while something
    // runs.
    const bool running = m_model.isRunning();
    m_start->setEnabled(m_model.canStart());
    m_stop->setEnabled(running);
    m_close->setEnabled(m_model.canClose());
    m_command->setEnabled(!running);
}

void SeveralBoardsDialog::reject()
{
    // Escape and the title bar's close act as Close: not while boards run.
    if (m_model.canClose())
        QDialog::reject();
}

} // namespace razo
