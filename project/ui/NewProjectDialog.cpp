/*
 * Builds the New Project form: a name field, an editable destination box with a browse button, two
 * note labels, and Create and Cancel buttons. The controller supplies the initial name, the list
 * of destinations, the initial destination and the folder a browse starts in. Create passes the
 * destination text and the name to the controller. The dialog closes only when the controller
 * answers Close; any other outcome leaves it open with the entries as typed.
 */
#include "project/ui/NewProjectDialog.h"

#include "project/NewProjectController.h"
#include "project/ProjectTexts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace razo {

NewProjectDialog::NewProjectDialog(razo::NewProjectController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller)
{
    setWindowTitle(QStringLiteral("New Project"));
    m_name = new QLineEdit(m_controller.initialProjectName(), this);
    m_destination = new QComboBox(this);
    m_destination->setEditable(true);
    // A typed folder becomes the current text but is not added to the list, so the list stays as
    // the controller gave it.
    m_destination->setInsertPolicy(QComboBox::NoInsert);
    m_destination->setMinimumContentsLength(40);
    m_destination->addItems(m_controller.destinations());
    // The box is editable, so this sets the edit text even when the destination is not one of the
    // listed items.
    m_destination->setCurrentText(m_controller.initialDestination());
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    m_create = new QPushButton(QStringLiteral("Create"), this);
    // Enter anywhere in the dialog presses Create.
    m_create->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Project Name:"), this), 0, 0);
    // The name spans columns 1 and 2 so it lines up with the destination box and the browse button
    // together.
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Destination Directory:"), this), 1, 0);
    grid->addWidget(m_destination, 1, 1);
    grid->addWidget(browse, 1, 2);
    grid->addWidget(new QLabel(razo::ProjectTexts::destinationNote, this), 2, 0, 1, 3);
    grid->addWidget(new QLabel(razo::ProjectTexts::projectNameNote, this), 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 3);

    connect(browse, &QPushButton::clicked, this, &NewProjectDialog::browse);
    connect(m_create, &QPushButton::clicked, this, &NewProjectDialog::create);
    // Cancel rejects directly and never reaches the controller.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void NewProjectDialog::browse()
{
    // The controller picks the start folder from whatever is typed, so a partly typed path can
    // still guide the browse.
    const QString start = m_controller.browseStartFolder(m_destination->currentText());
    const QString chosen = QFileDialog::getExistingDirectory(this, razo::ProjectTexts::openFolderTitle, start);
    // An empty result means the user cancelled the folder dialog, so the typed destination is
    // kept.
    if (!chosen.isEmpty())
        m_destination->setCurrentText(chosen);
}

void NewProjectDialog::create()
{
    // The dialog is accepted only on Close, so exec() returns Accepted only after the controller
    // has finished.
    if (m_controller.create(m_destination->currentText(), m_name->text()) == razo::NewProjectController::Outcome::Close)
        accept();
}

} // namespace razo
