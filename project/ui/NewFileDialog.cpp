/*
 * A modal form with the new-file type list, a name box and a read-only location. The types are
 * added in the order of ProjectNames::newFileTypes, so typeIndex maps straight back to that list.
 * OK is refused while no type is selected.
 */
#include "project/ui/NewFileDialog.h"

#include "project/ProjectNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>

namespace razo {

NewFileDialog::NewFileDialog(const QString& location, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New File"));
    m_types = new QListWidget(this);
    for (const auto& type : razo::ProjectNames::newFileTypes())
        m_types->addItem(type.entry);
    m_types->setCurrentRow(0);
    // Caps the list at four rows' height, which leaves the three types unscrolled.
    m_types->setMaximumHeight(m_types->sizeHintForRow(0) * 4);
    m_name = new QLineEdit(this);
    m_location = new QLineEdit(location, this);
    m_location->setReadOnly(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("File Type:"), m_types);
    form->addRow(QStringLiteral("File Name:"), m_name);
    form->addRow(QStringLiteral("Location:"), m_location);
    form->addRow(buttons);
    m_name->setFocus();
}

int NewFileDialog::typeIndex() const
{
    const auto selected = m_types->selectionModel()->selectedRows();
    // Reads the selected rows rather than the current row, so a cleared selection gives -1 even
    // while an item is still current.
    return selected.isEmpty() ? -1 : selected.first().row();
}

QString NewFileDialog::name() const { return m_name->text(); }

void NewFileDialog::accept()
{
    // Without a selected type OK leaves the dialog open; the name is not checked, so an empty one
    // still closes it.
    if (typeIndex() < 0)
        return;
    QDialog::accept();
}

} // namespace razo
