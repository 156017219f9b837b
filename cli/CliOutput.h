#pragma once
// Printing for razoziraz-cli: results to stdout, errors to stderr prefixed
// with the program's name.
#include <QString>

namespace razo {

namespace cli {

inline constexpr char kProgramName[] = "razoziraz-cli";

void printOut(const QString& text);
// "razoziraz-cli: <message>" on stderr.
void printError(const QString& message);
// Prints the message and a pointer to the command's --help; returns the
// bad-usage exit code.
int usageError(const char* command, const QString& message);
// Prints the message; returns the failure exit code.
int failure(const QString& message);

} // namespace cli

} // namespace razo
