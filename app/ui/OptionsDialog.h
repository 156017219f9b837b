#pragma once
// "Razoziraz Options": shows OptionsRules' state and forwards the user's
// actions to it. All saving happens inside (OK).
#include "core/OptionsRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace razo {

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Edits `settings`; its warnings go to `box`.
    OptionsDialog(const QString& projectIp, Board board, AppSettings& settings, MessageBox& box,
                  QWidget* parent = nullptr);

    QCheckBox* useIpBox() const { return m_useIp; }
    QLineEdit* hostEdit() const { return m_host; }
    QLineEdit* portEdit() const { return m_port; }
    QLineEdit* loginEdit() const { return m_login; }
    QLineEdit* passwordEdit() const { return m_password; }
    QComboBox* methodList() const { return m_method; }
    QComboBox* diskList() const { return m_disk; }
    QCheckBox* internalBox() const { return m_internal; }
    QLineEdit* editorEdit() const { return m_editor; }
    QPushButton* browseButton() const { return m_browse; }
    QLineEdit* delayEdit() const { return m_delay; }

    void accept() override;
    void done(int result) override;
    // The port edit lost the focus (also called by tests): a port that is not
    // a positive integer is refused with a warning and the last good one put
    // back. True when the port was kept.
    bool portEditingFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFtpGroup();
    QWidget* buildAdvancedGroup();
    void showView();
    void readControls();
    void browseEditor();

    OptionsRules m_rules;
    OptionsView m_view;
    QString m_lastGoodPort;
    bool m_ending = false;
    bool m_checkingPort = false;
    QCheckBox* m_useIp = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_method = nullptr;
    QComboBox* m_disk = nullptr;
    QCheckBox* m_internal = nullptr;
    QLineEdit* m_editor = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_logging = nullptr;
    QLineEdit* m_delay = nullptr;
};

} // namespace razo
