#pragma once
// Starting a downloaded installer: a program (an ELF binary or a "#!"
// script) gets the user's execute bit and is run itself; anything else (a
// package, an archive) is opened with the desktop's default application.
#include "platform/ProgramLauncher.h"

#include <QString>

#include <system_error>

namespace razo {

bool isRunnableProgram(const QString& path);
std::error_code startInstaller(ProgramLauncher& launcher, const QString& path);

} // namespace razo
