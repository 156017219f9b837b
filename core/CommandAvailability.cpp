/*
 * Decides whether a command is enabled from two independent lists: commands greyed while an
 * operation runs, and commands the 8051 board lacks.
 */
#include "core/CommandAvailability.h"

namespace razo {

namespace CommandAvailability {

bool greyedWhileBusy(int command)
{
    switch (command) {
    case ID_FILE_NEW:
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_DESELECT_ALL:
    case ID_EDIT_RENAME:
    case ID_EDIT_DELETE:
    case ID_EDIT_MAKE_HIDDEN:
    case ID_EDIT_UPDATE_FTP:
    case ID_EDIT_UPDATE_COM:
    case ID_PROJECT_NEW:
    case ID_PROJECT_OPEN:
    case ID_PROJECT_ADD_FILES:
    case ID_PROJECT_PUBLISH:
    case ID_PROJECT_PUBLISH_SEVERAL:
    case ID_PROJECT_CONFIGURATION:
    case ID_TOOLS_FIRMWARE_UPGRADE:
    case ID_TOOLS_FORMAT_DISK:
    case ID_TOOLS_COPY_CONFIG:
    case ID_TOOLS_OPTIONS: return true;
    default: return false;
    }
}

bool greyedForMcs51(int command)
{
    return command == ID_EDIT_UPDATE_FTP || command == ID_EDIT_UPDATE_COM || command == ID_TOOLS_FORMAT_DISK ||
           command == ID_TOOLS_COPY_CONFIG;
}

bool isEnabled(int command, bool busy, Board board)
{
    if (busy && greyedWhileBusy(command))
        return false;
    // Example: format disk on the 8051 board is off even when idle, and on the ARM board only
    // while busy; commands in neither list are always on.
    return board == Board::Arm || !greyedForMcs51(command);
}

} // namespace CommandAvailability

} // namespace razo
