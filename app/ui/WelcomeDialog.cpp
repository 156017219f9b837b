/*
 * Offers three radio buttons indexed by Choice, a show-at-startup check box, and OK and Cancel.
 * The check box passes each click straight to the callback. The checked radio becomes choice()
 * only inside accept, so after Cancel choice() keeps its initial OpenRecent.
 */
#include "app/ui/WelcomeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace razo {

WelcomeDialog::WelcomeDialog(bool haveLastProject, bool showAtStartup, std::function<void(bool)> showAtStartupChanged,
                             QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Welcome"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Welcome to Tarvimax Razoziraz."), this));
    auto* group = new QGroupBox(QStringLiteral("What do you want to start with:"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_buttons[CreateNew] = new QRadioButton(QStringLiteral("Create New Project"), group);
    m_buttons[OpenExisting] = new QRadioButton(QStringLiteral("Open An Existing Project"), group);
    m_buttons[OpenRecent] = new QRadioButton(QStringLiteral("Open Most Recently Opened Project"), group);
    // The array order, which is the enum values 0 to 2, gives the order of the buttons from top to
    // bottom.
    for (QRadioButton* radio : m_buttons)
        groupLayout->addWidget(radio);
    layout->addWidget(group);

    m_showAtStartup = new QCheckBox(QStringLiteral("Show this dialog at startup"), this);
    m_showAtStartup->setChecked(showAtStartup);
    // Uses clicked rather than toggled, so setChecked above does not call the callback. An empty
    // callback is skipped.
    connect(m_showAtStartup, &QCheckBox::clicked, this, [changed = std::move(showAtStartupChanged)](bool checked) {
        if (changed)
            changed(checked);
    });
    layout->addWidget(m_showAtStartup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // OpenRecent is the default. Without a last project it is disabled, and checking OpenExisting
    // unchecks it, because the radios in the group are exclusive.
    m_buttons[OpenRecent]->setChecked(true);
    if (!haveLastProject) {
        m_buttons[OpenRecent]->setEnabled(false);
        m_buttons[OpenExisting]->setChecked(true);
    }
}

QRadioButton* WelcomeDialog::button(Choice which) const { return m_buttons[which]; }

void WelcomeDialog::accept()
{
    // At most one radio is checked. The first checked one, in this order, becomes the choice.
    if (m_buttons[OpenRecent]->isChecked())
        m_choice = OpenRecent;
    else if (m_buttons[OpenExisting]->isChecked())
        m_choice = OpenExisting;
    else if (m_buttons[CreateNew]->isChecked())
        m_choice = CreateNew;
    QDialog::accept();
}

} // namespace razo
