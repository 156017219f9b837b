/*
 * Maps each of the five fleet commands to the label the window's menu shows for it.
 */
#include "fleet/FleetCommand.h"

namespace razo {

QString fleetCommandName(FleetCommand command)
{
    switch (command) {
    case FleetCommand::PublishProject: return QStringLiteral("Publish Project");
    case FleetCommand::UpdateFiles: return QStringLiteral("Update File(s) (Use COM)");
    case FleetCommand::FirmwareUpgrade: return QStringLiteral("Firmware Upgrade");
    case FleetCommand::FormatDisk: return QStringLiteral("Format Disk");
    case FleetCommand::CopyConfigFiles: return QStringLiteral("Copy Configuration Files");
    }
    // A value outside the five enumerators falls through the switch and gets an empty name.
    return {};
}

} // namespace razo
