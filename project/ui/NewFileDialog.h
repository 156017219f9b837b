#pragma once
// "New File": a file type, a name, and the folder it goes into (read-only).
#include <QDialog>

class QLineEdit;
class QListWidget;

namespace razo {

class NewFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewFileDialog(const QString& location, QWidget* parent = nullptr);

    QListWidget* typeList() const { return m_types; }
    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* locationEdit() const { return m_location; }
    int typeIndex() const;
    QString name() const;

    // OK with no type selected leaves the dialog open.
    void accept() override;

private:
    QListWidget* m_types = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_location = nullptr;
};

} // namespace razo
