/*
 * Holds a fixed table pairing each command id with its menu text and prompt, and splits prompts
 * for the window's actions. find scans the table linearly and returns a pointer into it, or null
 * for an unknown id. The table is static, so the pointer stays valid for the program's life.
 * statusTip keeps the prompt up to its first newline, and toolTip keeps what follows.
 */
#include "app/ui/CommandTable.h"

#include "core/CommandIds.h"

#include <iterator>

namespace razo {

namespace {

// Menus list their own ids, so the order here has no effect on them. find returns the first match,
// so each id should appear once. A '&' in a menu text marks the mnemonic letter.
const CommandInfo kCommands[] = {
    {ID_FILE_NEW, "New", "Create a new file\nNew"},
    {ID_APP_EXIT, "E&xit", "Quit the application; prompts to save documents\nExit"},
    {ID_EDIT_SELECT_ALL, "Select All", "Select all file in the project\\Select All"},
    {ID_EDIT_DESELECT_ALL, "Deselect All", "Deselect all files in the project\nDeselect All"},
    {ID_EDIT_RENAME, "Rename", "Rename selected file\nRename File"},
    {ID_EDIT_DELETE, "Delete", "Delete Selected File(s)\\Delete"},
    {ID_EDIT_MAKE_HIDDEN, "Make File(s) Hidden",
     "Set HIDDEN attribute to selected files. This makes files invisible on server side for users.\n"
     "Make File(s) Hidden"},
    {ID_EDIT_UPDATE_FTP, "Update File(s) (Use FTP)",
     "Update Selected Files on the board with FTP\nUpdate Files with FTP"},
    {ID_EDIT_UPDATE_COM, "Update File(s) (Use COM)",
     "Update Selected Files on the board through COM port\nUpdate Files through COM"},
    {ID_PROJECT_NEW, "New Project", "Create New project\nNew Project"},
    {ID_PROJECT_OPEN, "Open Project", "Open Project\nOpen"},
    {ID_PROJECT_ADD_FILES, "Add Files to Project", "Add Existing Files to Project\nAdd Files"},
    {ID_PROJECT_PUBLISH, "Publish Project", "Publish project files to the board\nPublish Project"},
    {ID_PROJECT_PUBLISH_SEVERAL, "Publish to Several Boards...",
     "Publish project files, upgrade firmware, format or configure several boards at once\nPublish to Several Boards"},
    {ID_PROJECT_CONFIGURATION, "Configuration", "Edit Project Configuration\nConfiguration"},
    {ID_TOOLS_FIRMWARE_UPGRADE, "Firmware Upgrade", "Upgrade Firmware on the board\nUpgrade Firmware"},
    {ID_TOOLS_FORMAT_DISK, "Format Disk", "Format Disk on Tarvi+ board to selected disk size\nFormat Disk"},
    {ID_TOOLS_COPY_CONFIG, "Copy Configuration Files",
     "Copy all need configuration files to Tarvi+ formatted disk\nCopy Configuration Files"},
    {ID_TOOLS_OPTIONS, "Options...", "Open Razoziraz Options Window\nRazoziraz Options"},
    {ID_VIEW_TOOLBAR, "&Toolbar", "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar", "Show or hide the status bar\nToggle StatusBar"},
    {ID_APP_ABOUT, "&About Tarvimax Razoziraz", ""},
    {ID_HELP_OPEN, "Tarvimax Razoziraz Help", "Open Razoziraz Help System\nOpen Help"},
};

} // namespace

namespace CommandTable {

const CommandInfo* find(int id)
{
    for (const auto& info : kCommands)
        if (info.id == id)
            return &info;
    return nullptr;
}

QString statusTip(const CommandInfo& info)
{
    const QString prompt = QString::fromUtf8(info.prompt);
    const auto cut = prompt.indexOf(u'\n');
    // For "Open Project\nOpen" the status tip is "Open Project". A prompt without a newline is
    // used whole.
    return cut < 0 ? prompt : prompt.left(cut);
}

QString toolTip(const CommandInfo& info)
{
    const QString prompt = QString::fromUtf8(info.prompt);
    const auto cut = prompt.indexOf(u'\n');
    // The same prompt gives the tooltip "Open". Without a newline, including for an empty prompt,
    // the tooltip is empty.
    return cut < 0 ? QString() : prompt.mid(cut + 1);
}

// The status bar shows this text whenever it has no other message.
QString idlePrompt() { return QStringLiteral("Ready"); }

} // namespace CommandTable

} // namespace razo
