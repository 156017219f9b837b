#pragma once
// Where the program finds its own files, from the executable's folder
// (/proc/self/exe, never the working directory). Two layouts:
//  - the build folder (build/bin): programs, our shared libraries, helper
//    programs and the data all sit beside the executable;
//  - an installed package, also when unpacked into any folder: PREFIX/bin
//    holds the programs, PREFIX/lib/razoziraz the helper programs and our
//    libraries, PREFIX/share/razoziraz the read-only data.
// What the program writes (log, disk images) never goes into an installed
// package's folders.
#include <QString>

namespace razo {

struct ProgramFolders {
    QString data;     // Examples, Templates, Firmware, FormattedDiskImages, the help page
    QString helpers;  // filedisk, fatformat and other programs the program starts
    QString writable; // where the activity log goes
    bool installed = false;
};

// The layout around an executable in `executableFolder`.
ProgramFolders programFoldersFor(const QString& executableFolder);
// The layout of the running program.
const ProgramFolders& programFolders();

// The "program folder" of the data: the executable's folder in the build
// folder, PREFIX/share/razoziraz when installed.
QString programFolder();
// The folder of the helper programs.
QString helperFolder();

} // namespace razo
