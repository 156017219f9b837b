/*
 * Shows the publish prompts as modal dialogs through a replaceable runner, which the default sets
 * to exec(), and turns each outcome into a bool.
 */
#include "publish/ui/QtPublishPrompts.h"

#include "config/ui/CWebServerConfigDlg.h"
#include "publish/ui/CNoFilesDlg.h"

namespace razo {

QtPublishPrompts::QtPublishPrompts(MessageBox& box, QWidget* owner, DialogRunner runner) : m_box(box), m_owner(owner)
{
    setDialogRunner(std::move(runner));
}

void QtPublishPrompts::setDialogRunner(DialogRunner runner)
{
    // An empty runner falls back to exec(), so m_runDialog is never empty.
    if (runner)
        m_runDialog = std::move(runner);
    else
        m_runDialog = [](QDialog& dialog) { return dialog.exec(); };
}

bool QtPublishPrompts::selectedNoFiles(bool& dontShowAgain)
{
    CNoFilesDlg dialog(m_owner);
    const bool ok = m_runDialog(dialog) == QDialog::Accepted;
    // Read once the dialog has ended, accepted or not.
    dontShowAgain = dialog.dontShowAgain();
    return ok;
}

bool QtPublishPrompts::configure(const QString& projectFolder)
{
    CWebServerConfigDlg dialog(projectFolder, m_box, m_owner);
    // Only Accepted counts as configured; any other result is false.
    return m_runDialog(dialog) == QDialog::Accepted;
}

} // namespace razo
