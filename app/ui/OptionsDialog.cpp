/*
 * Shows the options form and leaves every decision to m_rules; the dialog only copies a view
 * structure into its controls and reads it back. Each interactive change follows the same pattern:
 * readControls stores the controls' values into m_view, m_rules adjusts the view, and showView
 * rewrites every control from it. The port field is checked when it loses focus and on OK, falling
 * back to the last accepted text. Accepting reads the controls and asks the rules whether to
 * close.
 */
#include "app/ui/OptionsDialog.h"

#include "core/AppConstants.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace razo {

OptionsDialog::OptionsDialog(const QString& projectIp, Board board, AppSettings& settings, MessageBox& box,
                             QWidget* parent)
    : QDialog(parent), m_rules(projectIp, board, settings, box)
{
    setWindowTitle(QStringLiteral("Razoziraz Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFtpGroup());
    layout->addWidget(buildAdvancedGroup());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The rules produce the first view. Its port counts as the last good value without being
    // checked.
    m_view = m_rules.open();
    showView();
    m_lastGoodPort = m_view.port;
}

QWidget* OptionsDialog::buildFtpGroup()
{
    auto* group = new QGroupBox(QStringLiteral("FTP Client"), this);
    auto* form = new QFormLayout(group);
    m_useIp = new QCheckBox(QStringLiteral("Use IP from Project configuration"), group);
    form->addRow(m_useIp);
    m_host = new QLineEdit(group);
    form->addRow(QStringLiteral("Host Address:"), m_host);
    m_port = new QLineEdit(group);
    form->addRow(QStringLiteral("Port:"), m_port);
    m_login = new QLineEdit(group);
    m_login->setMaxLength(razo::kMaxLoginLength);
    form->addRow(QStringLiteral("Login:"), m_login);
    m_password = new QLineEdit(group);
    m_password->setMaxLength(razo::kMaxLoginLength);
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Password:"), m_password);

    // readControls runs first so that edits typed but not yet stored survive the rewrite done by
    // showView.
    connect(m_useIp, &QCheckBox::clicked, this, [this] {
        readControls();
        m_rules.useIpClicked(m_view);
        showView();
    });
    // The dialog filters the port edit's events to notice when focus leaves it.
    m_port->installEventFilter(this);
    return group;
}

QWidget* OptionsDialog::buildAdvancedGroup()
{
    auto* group = new QGroupBox(QStringLiteral("Advanced Options:"), this);
    auto* form = new QFormLayout(group);
    m_method = new QComboBox(group);
    form->addRow(QStringLiteral("Publishing Method:"), m_method);
    m_disk = new QComboBox(group);
    m_disk->addItems(OptionsRules::diskSizeTexts());
    form->addRow(QStringLiteral("Disk Size:"), m_disk);
    m_internal = new QCheckBox(QStringLiteral("Internal Editor"), group);
    form->addRow(QStringLiteral("Open web pages with:"), m_internal);
    auto* editorRow = new QHBoxLayout;
    m_editor = new QLineEdit(group);
    m_browse = new QPushButton(QStringLiteral("..."), group);
    editorRow->addWidget(m_editor);
    editorRow->addWidget(m_browse);
    form->addRow(QStringLiteral("External web page editor:"), editorRow);
    m_logging = new QCheckBox(QStringLiteral("Enable Logging."), group);
    form->addRow(m_logging);
    form->addRow(new QLabel(
        QStringLiteral("IMPORTANT: Enabling Logging slows downloading.\nUse only for debugging errors."), group));
    m_delay = new QLineEdit(group);
    form->addRow(QStringLiteral("Inter-packet Delay (10-50 ms):"), m_delay);

    connect(m_internal, &QCheckBox::clicked, this, [this] {
        readControls();
        m_rules.internalEditorClicked(m_view);
        showView();
    });
    connect(m_browse, &QPushButton::clicked, this, &OptionsDialog::browseEditor);
    return group;
}

void OptionsDialog::showView()
{
    m_useIp->setChecked(m_view.useIp);
    m_useIp->setEnabled(m_view.useIpEnabled);
    m_host->setText(m_view.host);
    m_host->setEnabled(m_view.hostEnabled);
    m_port->setText(m_view.port);
    m_login->setText(m_view.login);
    m_password->setText(m_view.password);
    for (QLineEdit* edit : {m_port, m_login, m_password})
        edit->setEnabled(m_view.ftpEnabled);
    // The method list is cleared and refilled on every call from m_view.methods, so it follows
    // whatever the rules last put there.
    m_method->clear();
    for (const auto& entry : m_view.methods)
        m_method->addItem(entry.text, entry.method);
    m_method->setCurrentIndex(m_view.methodIndex);
    m_method->setEnabled(m_view.methodsEnabled);
    // Disk sizes are filled once in buildAdvancedGroup; only the selection is set here.
    m_disk->setCurrentIndex(m_view.diskIndex);
    m_internal->setChecked(m_view.internalEditor);
    m_editor->setText(m_view.editorPath);
    m_editor->setEnabled(m_view.editorEnabled);
    m_browse->setEnabled(m_view.editorEnabled);
    m_logging->setChecked(m_view.logging);
    m_delay->setText(m_view.delay);
}

void OptionsDialog::readControls()
{
    m_view.useIp = m_useIp->isChecked();
    m_view.host = m_host->text();
    m_view.port = m_port->text();
    m_view.login = m_login->text();
    m_view.password = m_password->text();
    m_view.methodIndex = m_method->currentIndex();
    m_view.diskIndex = m_disk->currentIndex();
    m_view.internalEditor = m_internal->isChecked();
    m_view.editorPath = m_editor->text();
    m_view.logging = m_logging->isChecked();
    m_view.delay = m_delay->text();
}

bool OptionsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // A dialog that is closing has no field left to check.
    if (watched == m_port && event->type() == QEvent::FocusOut && !m_ending)
        portEditingFinished();
    // The event is always passed on, so the edit still loses focus in the normal way.
    return QDialog::eventFilter(watched, event);
}

bool OptionsDialog::portEditingFinished()
{
    // The warning's box takes the focus from the port edit while it shows.
    if (m_checkingPort)
        return true;
    // The rollback resets the flag on every return path below.
    const QScopedValueRollback checking(m_checkingPort, true);
    if (m_rules.portAcceptable(m_port->text())) {
        m_lastGoodPort = m_port->text();
        return true;
    }
    // Restoring the last accepted text undoes the bad entry. A false result tells accept to keep
    // the dialog open.
    m_port->setText(m_lastGoodPort);
    return false;
}

void OptionsDialog::browseEditor()
{
    // Browsing does nothing while the internal editor is chosen.
    if (m_internal->isChecked())
        return;
    // The picker starts in the program folder. Cancelling returns an empty string and leaves the
    // path as it was.
    const QString file = QFileDialog::getOpenFileName(this, QString(), razo::programFolder(), QString(), nullptr,
                                                      QFileDialog::ReadOnly);
    if (!file.isEmpty())
        m_editor->setText(file);
}

void OptionsDialog::done(int result)
{
    // Hiding the dialog takes the focus from the port edit.
    m_ending = true;
    QDialog::done(result);
    // The flag is reset after closing so the filter checks the port again if the same dialog is
    // shown once more.
    m_ending = false;
}

void OptionsDialog::accept()
{
    // Enter pressed in the port edit ends the dialog without leaving the
    // field first; check it as leaving it would, and stay open if it fails.
    if (m_port->hasFocus() && !portEditingFinished())
        return;
    readControls();
    // The rules judge the values just read. Any result other than KeepOpen closes the dialog as
    // accepted.
    if (m_rules.ok(m_view) != OptionsRules::OkResult::KeepOpen)
        QDialog::accept();
}

} // namespace razo
