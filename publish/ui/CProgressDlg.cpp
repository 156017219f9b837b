#include "publish/ui/CProgressDlg.h"

#include "publish/ui/DialogUnits.h"
#include "publish/worker/ProgressModel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace razo {

CProgressDlg::CProgressDlg(ProgressModel& model, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_model(model)
{
    // Title bar without system menu or close button; the main window stays
    // usable while the dialog is up.
    setWindowTitle(QStringLiteral("Progress"));
    setModal(false);
    buildControls();
    resize(dialogUnitsToPixels(*this, 360, 177));
    followModel();
}

void CProgressDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);

    layout->addWidget(new QLabel(QStringLiteral("Status:"), this));
    m_status = new QPlainTextEdit(this);
    m_status->setReadOnly(true);
    m_status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_status->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    layout->addWidget(m_status, 1);

    auto* bottom = new QHBoxLayout;
    m_closeBox = new QCheckBox(QStringLiteral("Close window when operation is finished"), this);
    bottom->addWidget(m_closeBox, 1);
    m_stop = new QPushButton(QStringLiteral("STOP"), this);
    m_hide = new QPushButton(QStringLiteral("Hide"), this);
    // Enter must not stop a run by accident.
    m_stop->setAutoDefault(false);
    m_hide->setAutoDefault(false);
    bottom->addWidget(m_stop);
    bottom->addWidget(m_hide);
    layout->addLayout(bottom);
}

void CProgressDlg::followModel()
{
    connect(&m_model, &ProgressModel::visibilityChanged, this, &CProgressDlg::showVisibility);
    connect(&m_model, &ProgressModel::stateChanged, this, &CProgressDlg::showState);
    connect(&m_model, &ProgressModel::progressChanged, this, &CProgressDlg::showProgress);
    connect(&m_model, &ProgressModel::linesChanged, this, &CProgressDlg::showLines);
    connect(&m_model, &ProgressModel::closeWhenFinishedChanged, m_closeBox, &QCheckBox::setChecked);

    connect(m_closeBox, &QCheckBox::clicked, this, [this](bool checked) { m_model.setCloseWhenFinished(checked); });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_model.stop(); });
    connect(m_hide, &QPushButton::clicked, this, [this] { m_model.hide(); });

    m_closeBox->setChecked(m_model.closeWhenFinished());
    showState(m_model.isRunning());
    showProgress(m_model.progress());
    showLines();
    showVisibility(m_model.isVisible());
}

void CProgressDlg::showVisibility(bool visible)
{
    if (visible) {
        show();
        raise();
    } else {
        hide();
    }
}

void CProgressDlg::showState(bool running)
{
    m_stop->setEnabled(running);
    m_hide->setEnabled(!running);
}

void CProgressDlg::showProgress(int percent)
{
    // A bar given a value outside its range would ignore it; the loaders'
    // values are per cent, so anything larger shows as complete.
    m_bar->setValue(qMin(percent, m_bar->maximum()));
}

void CProgressDlg::showLines()
{
    // The status box shows the lines as the model keeps them; the text
    // edit takes "\n" as its line end.
    QString text = m_model.statusText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_status->setPlainText(text);
    m_status->moveCursor(QTextCursor::End);
    // A long loader call keeps the event loop busy only between reports:
    // each line must be on screen before the worker goes on.
    if (isVisible())
        repaint();
}

void CProgressDlg::reject() { m_model.requestClose(); }

void CProgressDlg::closeEvent(QCloseEvent* event)
{
    // The model hides the dialog when closing is allowed.
    event->ignore();
    m_model.requestClose();
}

} // namespace razo
