#include "CliCommand.h"

namespace cli {

const std::vector<CliCommand>& commandTable()
{
    static const std::vector<CliCommand> table = {
        configCommand,
        settingsCommand,
        updateCommand,
    };
    return table;
}

} // namespace cli
