#pragma once
// "Web Server Configuration": edits the four configuration files of a
// project folder. Reads them when it opens, writes all four on OK and stays
// open when one cannot be written.
#include "config/WebServerConfig.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace razo {

class MessageBox;

class CWebServerConfigDlg : public QDialog {
    Q_OBJECT
public:
    // A file that cannot be written is reported in `box`.
    CWebServerConfigDlg(const QString& projectFolder, MessageBox& box, QWidget* parent = nullptr);

    // The edit of a text key ("IP", "GATE", ...), the check box of a switch key
    // ("LCD", "KEY4X4", "DEBUG", "I2CSLAVERCV") and the parity list.
    QLineEdit* edit(const QString& key) const { return m_edits.value(key); }
    QCheckBox* check(const QString& key) const { return m_checks.value(key); }
    QComboBox* parity() const { return m_parity; }

    WebServerConfig values() const;
    void accept() override;

private:
    QLineEdit* addEdit(QFormLayout* form, const QString& label, const QString& key);
    QCheckBox* addCheck(class QLayout* layout, const QString& label, const QString& key);
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    QWidget* scrollableOnSmallScreens(QWidget* groups);
    void showValues(const WebServerConfig& config);

    QString m_folder;
    MessageBox& m_box;
    QMap<QString, QLineEdit*> m_edits;
    QMap<QString, QCheckBox*> m_checks;
    QComboBox* m_parity = nullptr;
};

} // namespace razo
