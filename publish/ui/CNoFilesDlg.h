#pragma once
// "Selected no files": asks whether to upload every file of the listed
// folder when nothing is selected. Only OK accepts; closing it any other way
// counts as no. The box "Don't show this message next time" is read however
// the dialog ended.
#include <QDialog>

class QCheckBox;
class QPushButton;

namespace razo {

class CNoFilesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CNoFilesDlg(QWidget* parent = nullptr);

    bool dontShowAgain() const;
    QCheckBox* dontShowAgainBox() const { return m_dontShow; }
    QPushButton* okButton() const { return m_ok; }

private:
    QCheckBox* m_dontShow = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace razo
