#pragma once

namespace razo {
// Command identifiers of the main window's menus, toolbar and context menu.
// Handlers are looked up by these numbers (the main window's command table).

enum CommandId : int {
    ID_FILE_NEW = 32771,
    ID_APP_EXIT,
    ID_EDIT_SELECT_ALL,
    ID_EDIT_DESELECT_ALL,
    ID_EDIT_RENAME,
    ID_EDIT_DELETE,
    ID_EDIT_MAKE_HIDDEN,
    ID_EDIT_UPDATE_FTP,
    ID_EDIT_UPDATE_COM,
    ID_PROJECT_NEW,
    ID_PROJECT_OPEN,
    ID_PROJECT_ADD_FILES,
    ID_PROJECT_PUBLISH,
    ID_TOOLS_FIRMWARE_UPGRADE,
    ID_TOOLS_FORMAT_DISK,
    ID_TOOLS_COPY_CONFIG,
    ID_TOOLS_OPTIONS,
    ID_VIEW_TOOLBAR,
    ID_VIEW_STATUS_BAR,
    ID_APP_ABOUT,
    ID_HELP_OPEN,
    ID_PROJECT_CONFIGURATION = 32808,
    ID_PROJECT_PUBLISH_SEVERAL = 32809,
    // Recent-project entries: ID_RECENT_FIRST + position in the list.
    ID_RECENT_FIRST = 20000,
    ID_RECENT_LAST = 20010,
};

} // namespace razo
