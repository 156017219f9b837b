#pragma once
// The board commands a fleet runs on every board.
#include <QString>

namespace razo {

enum class FleetCommand { PublishProject, UpdateFiles, FirmwareUpgrade, FormatDisk, CopyConfigFiles };

// The command's name as the window's menu shows it.
QString fleetCommandName(FleetCommand command);

} // namespace razo
