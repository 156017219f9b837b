/*
 * Chooses how to open a file by its name. Files that are not web pages go to the launcher's
 * default opener. Web pages go to the bundled page editor or to the user's editor, depending on
 * useInternalEditor, which is read anew at each call. A user editor that fails to start is logged
 * and shown in a message box, and the page then goes to the page editor. A page editor that is
 * absent or fails to start is logged, and the page then goes to the default application.
 */
#include "project/FileOpener.h"

#include "core/ActivityLog.h"
#include "core/AppSettings.h"
#include "platform/ErrorText.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramLauncher.h"
#include "project/ProjectNames.h"
#include "project/ProjectTexts.h"

#include <QFileInfo>

namespace razo {

QString FileOpener::pageEditorPath() { return ProjectNames::childPath(helperFolder(), QStringLiteral("pagepad")); }

void FileOpener::open(const QString& path, const QString& folder)
{
    const QString name = QFileInfo(path).fileName();
    // A name with no dot at all, such as "Makefile", opens nothing.
    if (!name.contains(QLatin1Char('.')))
        return;
    if (!ProjectNames::isWebPage(name))
        openWithDefault(path, folder);
    else if (m_settings.useInternalEditor)
        openInPageEditor(path);
    else
        openInUserEditor(path);
}

void FileOpener::openInPageEditor(const QString& page)
{
    const QString editor = pageEditorPath();
    const QFileInfo info(editor);
    // startDetached returns an error code, so the negation means it started. A missing file, a
    // file that is not executable or a failed start all fall through to the log line and the
    // default opener.
    if (info.isFile() && info.isExecutable() && !m_launcher.startDetached(editor, {page}, programFolder()))
        return;
    // The maker's editor is a separate program that may not be installed.
    logRed("%s", ProjectTexts::pageEditorMissingLog.arg(editor, page).toLocal8Bit().constData());
    openWithDefault(page, programFolder());
}

void FileOpener::openInUserEditor(const QString& page)
{
    const QString editor = m_settings.externalEditor;
    // The quoted command line is built only for the messages; the launch passes the page as a
    // separate argument, so spaces in it need no quoting.
    const QString commandLine = editor + QStringLiteral(" \"") + page + QLatin1Char('"');
    // An empty editor setting is reported as "no such file" without asking the launcher.
    std::error_code error = editor.isEmpty() ? std::make_error_code(std::errc::no_such_file_or_directory)
                                             : m_launcher.startDetached(editor, {page}, QString());
    if (!error)
        return;
    const QString description = errorText(error);
    logRed("%s", ProjectTexts::editorStartFailedLog.arg(commandLine, description).toLocal8Bit().constData());
    m_box.show(ProjectTexts::editorStartFailed.arg(commandLine, description), MsgButtons::Ok, MsgIcon::Warning);
    openInPageEditor(page);
}

void FileOpener::openWithDefault(const QString& path, const QString& folder)
{
    if (std::error_code error = m_launcher.openWithDefault(path, folder))
        logRed("%s", ProjectTexts::defaultOpenFailedLog.arg(path, errorText(error)).toLocal8Bit().constData());
}

} // namespace razo
