// razoziraz-cli settings show
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "core/AppSettings.h"
#include "platform/SettingsStore.h"

namespace razo {

namespace cli {

namespace {

// Used both as the name in the command table and as the prefix of every usage error this command
// reports.
constexpr char kName[] = "settings";

// Accepts exactly "settings show" and nothing after it: no subcommand, another subcommand or any
// extra word each gives a usage error that names the offending part.
int runSettings(const QStringList& args)
{
    if (args.isEmpty())
        return usageError(kName, QStringLiteral("missing subcommand"));
    if (args.first() != QLatin1String("show"))
        return usageError(kName, QStringLiteral("unknown subcommand '%1'").arg(args.first()));
    if (args.size() > 1)
        return usageError(kName, QStringLiteral("unexpected argument '%1'").arg(args.at(1)));
    // Loaded before appSettings() is read, so the printout shows the settings as the program loads
    // them, defaults included.
    loadSettings();
    printOut(describeSettings(appSettings()));
    return kExitOk;
}

} // namespace

// The table entry: the name main matches, the summary for the tool's help, the text printed for
// --help, and the function main runs with the words after the name.
const CliCommand settingsCommand = {
    kName,
    "show the program's settings",
    "Usage: razoziraz-cli settings show\n"
    "\n"
    "Prints the program's settings as the program loads them (missing values\n"
    "replaced by their defaults, the publishing method fitted to the board),\n"
    "one Key=value line each, with the key names of the settings file.\n"
    "The settings file is $XDG_CONFIG_HOME/Harkel/Razoziraz.conf\n"
    "(~/.config/Harkel/Razoziraz.conf when XDG_CONFIG_HOME is not set).\n",
    runSettings,
};

} // namespace cli

} // namespace razo
