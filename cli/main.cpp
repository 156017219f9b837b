// razoziraz-cli: the command-line face of Tarvimax Razoziraz, for scripts,
// CI pipelines and tests.
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "core/AppConstants.h"
#include "platform/ByteText.h"
#include "platform/CurlEasy.h"

#include <QString>
#include <QStringList>

#include <cstdio>

using namespace razo;

namespace {

// Builds the help in one string and prints it once; the commands come in the order of the command
// table.
void printToolHelp()
{
    QString text = QStringLiteral("Usage: razoziraz-cli COMMAND [ARGUMENTS]\n\n"
                                  "Command-line tool of %1 %2.\n\nCommands:\n")
                       .arg(QLatin1String(razo::kAppTitle), QLatin1String(razo::kAppVersion));
    for (const cli::CliCommand& command : cli::commandTable())
        text += QStringLiteral("  %1  %2\n").arg(QLatin1String(command.name), -12).arg(QLatin1String(command.summary));
    text += QStringLiteral("\nRun 'razoziraz-cli COMMAND --help' for the arguments of a command.\n"
                           "Exit status: 0 success, 1 the operation failed, 2 bad usage,\n"
                           "130 interrupted (Ctrl+C or SIGTERM).\n");
    cli::printOut(text);
}

// Exact, case-sensitive match on the name; nullptr when no command matches, which main reports as
// an unknown command.
const cli::CliCommand* findCommand(const QString& name)
{
    for (const cli::CliCommand& command : cli::commandTable()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread can use curl; a failure shows at the first network step.
    razo::curlGlobalInit();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(razo::textFromBytes(argv[i])); // a value keeps bytes of any code page

    if (args.isEmpty())
        return cli::usageError(nullptr, QStringLiteral("missing command"));
    // Only the first word is tested for the tool's help and version; after a command name these
    // words go to that command.
    if (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h") ||
        args.first() == QLatin1String("help")) {
        printToolHelp();
        return cli::kExitOk;
    }
    if (args.first() == QLatin1String("--version")) {
        cli::printOut(QStringLiteral("%1 %2\n").arg(QLatin1String(razo::kAppTitle), QLatin1String(razo::kAppVersion)));
        return cli::kExitOk;
    }
    const cli::CliCommand* command = findCommand(args.first());
    if (!command)
        return cli::usageError(nullptr, QStringLiteral("unknown command '%1'").arg(args.first()));
    const QStringList rest = args.mid(1);
    // --help or -h anywhere after the command name prints that command's help and skips its run,
    // whatever other arguments stand there.
    if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
        cli::printOut(QString::fromLatin1(command->help));
        return cli::kExitOk;
    }
    // The command receives only the words after its name; its return value becomes the process
    // exit code.
    const int code = command->run(rest);
    std::fflush(stdout);
    return code;
}
