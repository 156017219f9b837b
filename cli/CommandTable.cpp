/*
 * Builds the list of subcommands once, on the first call, in the order shown, from the command
 * objects that each command file defines.
 */
#include "cli/CliCommand.h"

namespace razo {

namespace cli {

const std::vector<CliCommand>& commandTable()
{
    static const std::vector<CliCommand> table = {
        configCommand,   settingsCommand,   publishCommand,    updateFilesCommand,
        firmwareCommand, formatDiskCommand, copyConfigCommand, updateCommand,
    };
    return table;
}

} // namespace cli

} // namespace razo
