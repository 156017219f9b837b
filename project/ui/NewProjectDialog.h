#pragma once
// "New Project": a project name and a destination folder; "Create" makes
// the project folder from the template through NewProjectController.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace razo {

class NewProjectController;

class NewProjectDialog : public QDialog {
    Q_OBJECT
public:
    NewProjectDialog(razo::NewProjectController& controller, QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* destinationBox() const { return m_destination; }
    QPushButton* createButton() const { return m_create; }

    void create();

private:
    void browse();

    razo::NewProjectController& m_controller;
    QLineEdit* m_name = nullptr;
    QComboBox* m_destination = nullptr;
    QPushButton* m_create = nullptr;
};

} // namespace razo
