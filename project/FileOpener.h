#pragma once
// Opens a file the way a double-click does: web pages in the maker's page
// editor "pagepad" (beside the program) or in the user's editor, other files
// with the desktop's default application. Never waits for what it starts.
#include <QString>

namespace razo {

struct AppSettings;
class MessageBox;
class ProgramLauncher;

class FileOpener {
public:
    // The editor choice is read from `settings` when a page opens; a user
    // editor that cannot start is reported in `box`.
    FileOpener(ProgramLauncher& launcher, const AppSettings& settings, MessageBox& box)
        : m_launcher(launcher), m_settings(settings), m_box(box)
    {
    }

    // `path` is the file, `folder` the listed folder it lies in.
    void open(const QString& path, const QString& folder);

    // The maker's page editor: "pagepad" in the program folder.
    static QString pageEditorPath();

private:
    void openInPageEditor(const QString& page);
    void openInUserEditor(const QString& page);
    void openWithDefault(const QString& path, const QString& folder);

    ProgramLauncher& m_launcher;
    const AppSettings& m_settings;
    MessageBox& m_box;
};

} // namespace razo
