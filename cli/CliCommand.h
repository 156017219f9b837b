#pragma once
// One subcommand of razoziraz-cli. Each lives in its own file and registers
// itself in the table of CommandTable.cpp.
#include <QStringList>

#include <vector>

namespace razo {

namespace cli {

// Exit codes of the tool.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1; // the operation failed; its message is on stderr
inline constexpr int kExitUsage = 2;  // bad usage

struct CliCommand {
    const char* name;
    const char* summary; // one line for the tool's --help
    const char* help;    // the command's --help text
    // Arguments after the command name; --help has been handled already.
    int (*run)(const QStringList& args);
};

const std::vector<CliCommand>& commandTable();

// The subcommands.
extern const CliCommand configCommand;
extern const CliCommand settingsCommand;
extern const CliCommand publishCommand;
extern const CliCommand updateFilesCommand;
extern const CliCommand firmwareCommand;
extern const CliCommand formatDiskCommand;
extern const CliCommand copyConfigCommand;
extern const CliCommand updateCommand;

} // namespace cli

} // namespace razo
