#pragma once
// What the "Razoziraz Options" dialog does, without its widgets: the values
// it opens with, its reactions, its checks and what OK stores. The dialog
// shows the state and forwards the user's actions here; messages go to the
// box it is given.
#include "core/Target.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace razo {

struct AppSettings;
class MessageBox;

struct OptionsMethod {
    QString text;
    int method; // the publishMethod value stored when chosen
};

// What the dialog's controls show.
struct OptionsView {
    bool useIp = false;
    bool useIpEnabled = true;
    QString host;
    bool hostEnabled = true;
    QString port;
    QString login;
    QString password;
    bool ftpEnabled = true; // port, login and password edits
    std::vector<OptionsMethod> methods;
    int methodIndex = 0;
    bool methodsEnabled = true;
    int diskIndex = 0;
    bool internalEditor = true;
    QString editorPath;
    bool editorEnabled = false; // path edit and its "..." button
    bool logging = false;
    QString delay;
};

class OptionsRules {
public:
    // Whether this system can build 8051 disk images (the virtual-drive layer works here).
    static bool diskImagesSupported();
    // "Default", "64 KB" ... "32 MB" and their kilobytes.
    static QStringList diskSizeTexts();
    static int diskSizeAt(int position);
    static int diskSizePosition(int kilobytes); // -1 when not in the list

    // Reads and stores `settings` (OK also saves it to the per-user store);
    // warnings go to `box`.
    OptionsRules(QString projectIp, Board board, AppSettings& settings, MessageBox& box);

    // The opening state. A disk size not in the list is reset to 0 in the
    // settings at once (it stays reset even when the dialog is cancelled).
    OptionsView open();

    // "Use IP from Project configuration" clicked: the host edit's new text and state.
    void useIpClicked(OptionsView& view) const;
    // The port edit lost the focus: false (after a warning) when the value must
    // go back to `previous`.
    bool portAcceptable(const QString& text) const;
    // "Internal Editor" clicked; may store externalEditor at once.
    void internalEditorClicked(OptionsView& view);

    enum class OkResult { KeepOpen, Discarded, Stored };
    // Checks the fields (a failure keeps the dialog open and stores nothing),
    // then stores them and saves the settings, or discards everything when
    // host, login or password is empty.
    OkResult ok(const OptionsView& view);

private:
    bool checkFields(const OptionsView& view) const;
    void warn(const QString& text) const;

    QString m_projectIp;
    Board m_board;
    AppSettings& m_settings;
    MessageBox& m_box;
};

} // namespace razo
