// razoziraz-cli publish | update-files | firmware | format-disk | copy-config:
// the board commands of the window, on the same core.
#include "cli/BoardSession.h"
#include "cli/CliCommand.h"
#include "cli/CliOutput.h"
#include "cli/FleetRun.h"

#include <QCoreApplication>

namespace razo {

namespace cli {

namespace {

// runBoardCommand appends these to every command's own list, so any option outside the combined
// list is rejected by parseBoardOptions as unknown.
const QStringList kTargetOptions = {QStringLiteral("board"), QStringLiteral("port"), QStringLiteral("drive"),
                                    QStringLiteral("disk-size"), QStringLiteral("yes")};

// Only publish and update-files add these, so firmware, format-disk and copy-config reject --host
// and the other FTP options as unknown.
const QStringList kFtpOptions = {QStringLiteral("host"), QStringLiteral("ftp-port"), QStringLiteral("login"),
                                 QStringLiteral("password")};

// As a macro it joins the help strings below by literal concatenation at compile time.
#define RAZO_FTP_HELP                                                                 \
    "  --host NAME|IP       FTP: the board's address (default: the settings' host,\n" \
    "                       or the project's ip with UseIPFromProject); several\n"    \
    "                       boards at once: a list (a,b), one FTP session each\n"     \
    "  --ftp-port N         FTP: the control port (default: the settings' port)\n"    \
    "  --login NAME         FTP: the user name (default: the settings' login)\n"      \
    "  --password TEXT      FTP: the password (default: the settings' password)\n"

// This is appended last to every command's help, so it also carries the shared text on output,
// exit status and several boards.
#define RAZO_TARGET_HELP                                                               \
    "  --board arm|8051     the board (default: the settings' board)\n"                \
    "  --port COMn          the serial port (default: the settings' port); several\n"  \
    "                       boards at once: a list (COM1,COM2), --port repeated,\n"    \
    "                       or all (every USB, ACM and XRUSB port and every\n"         \
    "                       RAZOZIRAZ_COM<n>)\n"                                       \
    "  --drive NAME|POS     the board's drive: arm dataflash, mmc; 8051 ram, flash,\n" \
    "                       mmc, eeprom; or its position in that list from 0\n"        \
    "                       (default: the first)\n"                                    \
    "  --disk-size KB       the disk size (default: the settings' disk size, 0 =\n"    \
    "                       the drive's own)\n"                                        \
    "  --yes                answer Yes to every question (without it a question is\n"  \
    "                       asked on a terminal and answered No otherwise)\n"          \
    "\n"                                                                               \
    "Status lines and progress go to standard error. Exit status: 0 success,\n"        \
    "1 the operation failed, 2 bad usage, 130 interrupted (Ctrl+C or SIGTERM\n"        \
    "stops the operation as the STOP button does, and an upload not started yet\n"     \
    "never starts; a second one ends the program at once).\n"                          \
    "With several boards they all run at once: each status line starts with its\n"     \
    "port, questions are asked once for all, a summary table (port, device,\n"         \
    "result, time, bytes) follows on standard output, and the exit status is 0\n"      \
    "only when every board succeeded; Ctrl+C stops every board.\n"

// The event loop the workers report through.
QCoreApplication& application()
{
    // These are static because QCoreApplication keeps referring to argc and argv for its whole
    // lifetime.
    static int argc = 1;
    static char name[] = "razoziraz-cli";
    static char* argv[] = {name, nullptr};
    // An existing application object is reused, so a second one is never constructed.
    if (auto* app = QCoreApplication::instance())
        return *app;
    // The application object is built on the first call only and lives until the program exits.
    static QCoreApplication app(argc, argv);
    return app;
}

// The shared flow is: parse, check the positional count, set up the session, then run.
// maxPositional -1 means no upper limit. Errors before run go through usageError, which the help
// text gives as exit status 2.
template <typename Run>
int runBoardCommand(const char* command, const QStringList& args, QStringList allowed, int minPositional,
                    int maxPositional, Run run)
{
    // The application is created before the session so it exists before setUp makes its Qt
    // connections.
    application();
    BoardOptions options;
    allowed += kTargetOptions;
    if (const QString error = parseBoardOptions(args, allowed, options); !error.isEmpty())
        return usageError(command, error);
    if (options.positional.size() < minPositional)
        return usageError(command, QStringLiteral("missing argument"));
    // For example, copy-config has min and max 1, so "copy-config p extra" reports positional[1],
    // 'extra'.
    if (maxPositional >= 0 && options.positional.size() > maxPositional)
        return usageError(command, QStringLiteral("unexpected argument '%1'").arg(options.positional[maxPositional]));
    BoardSession session(options);
    // setUp errors, such as a bad --drive or --method on the 8051 board, are usage errors and not
    // operation failures.
    if (const QString error = session.setUp(); !error.isEmpty())
        return usageError(command, error);
    return run(session, options);
}

// publish needs the PROJECT folder and takes any number of FILE names after it.
int runPublish(const QStringList& args)
{
    return runBoardCommand("publish", args, QStringList{QStringLiteral("method")} + kFtpOptions, 1, -1,
                           [](BoardSession& session, const BoardOptions& options) {
                               // The project is opened first because select looks names up in the
                               // loaded project.
                               if (const QString e = session.openProject(options.positional[0]); !e.isEmpty())
                                   return failure(e);
                               // mid(1) drops the project folder; an empty remainder selects every
                               // file.
                               if (const QString e = session.select(options.positional.mid(1)); !e.isEmpty())
                                   return failure(e);
                               if (severalBoards(options))
                                   return runOnSeveralBoards("publish", session, options, FleetCommand::PublishProject);
                               // The operation runs on the workers; finish waits for it and maps
                               // the outcome to the exit status.
                               session.commands().publishProject();
                               return session.finish();
                           });
}

// The minimum is 2, so update-files needs the project and at least one file.
int runUpdateFiles(const QStringList& args)
{
    return runBoardCommand("update-files", args, QStringList{QStringLiteral("ftp")} + kFtpOptions, 2, -1,
                           [](BoardSession& session, const BoardOptions& options) {
                               if (const QString e = session.openProject(options.positional[0]); !e.isEmpty())
                                   return failure(e);
                               if (const QString e = session.select(options.positional.mid(1)); !e.isEmpty())
                                   return failure(e);
                               if (severalBoards(options))
                                   return runOnSeveralBoards("update-files", session, options,
                                                             FleetCommand::UpdateFiles);
                               // setUp has already refused --ftp on the 8051 board, so this branch
                               // only runs for ARM.
                               if (options.ftp)
                                   session.ftp().updateFiles();
                               else
                                   session.commands().updateFilesCom();
                               return session.finish();
                           });
}

// firmware takes no positional argument and only --hex besides the target options.
int runFirmware(const QStringList& args)
{
    return runBoardCommand(
        "firmware", args, {QStringLiteral("hex")}, 0, 0, [](BoardSession& session, const BoardOptions& options) {
            if (severalBoards(options))
                return runOnSeveralBoards("firmware", session, options, FleetCommand::FirmwareUpgrade);
            session.commands().firmwareUpgrade(options.hexFile);
            return session.finish();
        });
}

int runFormatDisk(const QStringList& args)
{
    return runBoardCommand("format-disk", args, {}, 0, 0, [](BoardSession& session, const BoardOptions& options) {
        // The board here is the one setUp resolved from --board or the settings.
        if (session.settings().targetBoard == int(Board::Mcs51))
            return failure(QStringLiteral("Format Disk is for the ARM board"));
        if (severalBoards(options))
            return runOnSeveralBoards("format-disk", session, options, FleetCommand::FormatDisk);
        session.commands().formatDisk();
        return session.finish();
    });
}

int runCopyConfig(const QStringList& args)
{
    // copy-config takes exactly one positional argument, the project.
    return runBoardCommand("copy-config", args, {}, 1, 1, [](BoardSession& session, const BoardOptions& options) {
        // The board is checked before openProject, so an 8051 run fails without loading the
        // project.
        if (session.settings().targetBoard == int(Board::Mcs51))
            return failure(QStringLiteral("Copy Configuration Files is for the ARM board"));
        if (const QString e = session.openProject(options.positional[0]); !e.isEmpty())
            return failure(e);
        if (severalBoards(options))
            return runOnSeveralBoards("copy-config", session, options, FleetCommand::CopyConfigFiles);
        session.commands().copyConfigFiles();
        return session.finish();
    });
}

} // namespace

// Each entry gives the command name, a one-line summary, the full help text and the function run
// with the arguments.
const CliCommand publishCommand = {
    "publish",
    "publish a project to the board",
    "Usage: razoziraz-cli publish PROJECT [FILE...] [OPTIONS]\n"
    "\n"
    "Publishes the project as Publish Project does: the ARM board gets the files\n"
    "one by one into its disk (or over FTP with --method ftp), the 8051 board one\n"
    "disk image. FILE names are files of the project root; none means all. With\n"
    "FTP the board's FTP root is emptied first and every file of the project root\n"
    "is uploaded, whatever FILE names.\n"
    "\n"
    "  --method files|ftp   ARM board: through the serial port or with FTP\n"
    "                       (default: the settings' method)\n" RAZO_FTP_HELP RAZO_TARGET_HELP,
    runPublish,
};

// Unlike publish, at least one file must be named, and FTP is chosen with the --ftp flag instead
// of --method.
const CliCommand updateFilesCommand = {
    "update-files",
    "write chosen files into the board's disk",
    "Usage: razoziraz-cli update-files PROJECT FILE... [OPTIONS]\n"
    "\n"
    "Writes the named files of the project root into the board's disk as\n"
    "Update File(s) (Use COM) does, without the size and name checks; with --ftp\n"
    "uploads them to the board's FTP server as Update File(s) (Use FTP) does.\n"
    "\n"
    "  --ftp                ARM board: upload with FTP instead of the serial port\n" RAZO_FTP_HELP RAZO_TARGET_HELP,
    runUpdateFiles,
};

const CliCommand firmwareCommand = {
    "firmware",
    "upgrade the board's firmware",
    "Usage: razoziraz-cli firmware [--hex FILE] [OPTIONS]\n"
    "\n"
    "Programs the board's firmware from the Firmware folder of the program\n"
    "(the file for the board and, on the 8051 board, the drive), or from FILE.\n"
    "\n"
    "  --hex FILE           an Intel HEX (or S-record) file to program instead\n" RAZO_TARGET_HELP,
    runFirmware,
};

const CliCommand formatDiskCommand = {
    "format-disk",
    "format the ARM board's disk",
    "Usage: razoziraz-cli format-disk [OPTIONS]\n"
    "\n"
    "Writes the empty preformatted image for the drive and disk size onto the\n"
    "ARM board's disk. Everything on it is erased (asks first).\n"
    "\n" RAZO_TARGET_HELP,
    runFormatDisk,
};

const CliCommand copyConfigCommand = {
    "copy-config",
    "write the configuration files into the board's disk",
    "Usage: razoziraz-cli copy-config PROJECT [OPTIONS]\n"
    "\n"
    "Writes config.txt, config1.txt, password.txt and config_ftp.txt of the\n"
    "project into the ARM board's disk.\n"
    "\n" RAZO_TARGET_HELP,
    runCopyConfig,
};

} // namespace cli

} // namespace razo
