#pragma once
// The modeless "Progress" dialog: renders a ProgressModel (bar, status
// lines, running or finished) and hands the user's STOP, Hide, close and
// Escape back to it. It never decides anything itself, so the command-line
// tool and the tests see the same rules through the model.
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace razo {

class ProgressModel;

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDlg(ProgressModel& model, QWidget* parent = nullptr);

    QProgressBar* progressBar() const { return m_bar; }
    QPlainTextEdit* statusBox() const { return m_status; }
    QCheckBox* closeWhenFinishedBox() const { return m_closeBox; }
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* hideButton() const { return m_hide; }

    // Escape: the model hides the dialog unless an operation runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void followModel();
    void showVisibility(bool visible);
    void showState(bool running);
    void showProgress(int percent);
    void showLines();

    ProgressModel& m_model;
    QProgressBar* m_bar = nullptr;
    QPlainTextEdit* m_status = nullptr;
    QCheckBox* m_closeBox = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_hide = nullptr;
};

} // namespace razo
