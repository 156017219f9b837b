#include "cli/CliOutput.h"

#include "cli/CliCommand.h"
#include "platform/ByteText.h"

#include <cstdio>

namespace razo {

namespace cli {

// Values read from a project's files may hold bytes of any code page; they
// are printed as those bytes, everything else as UTF-8.
void printOut(const QString& text)
{
    const QByteArray bytes = razo::bytesFromText(text);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
}

void printError(const QString& message)
{
    std::fprintf(stderr, "%s: %s\n", kProgramName, razo::bytesFromText(message).constData());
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

} // namespace razo
