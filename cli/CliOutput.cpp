#include "CliOutput.h"

#include <cstdio>

#include "CliCommand.h"

namespace cli {

void printOut(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

void printError(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgramName, message.toLocal8Bit().constData());
}

int usageError(const char* command, const QString& message)
{
    printError(message);
    if (command)
        std::fprintf(stderr, "Run '%s %s --help' for its usage.\n", kProgramName, command);
    else
        std::fprintf(stderr, "Run '%s --help' for its usage.\n", kProgramName);
    return kExitUsage;
}

int failure(const QString& message)
{
    printError(message);
    return kExitFailed;
}

} // namespace cli
