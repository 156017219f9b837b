#pragma once
// The update thread's steps: check, offer, download, verify, offer to
// install, start the installer and ask the main window to close.
#include "platform/ProgramLauncher.h"
#include "update/UpdateAgent.h"
#include "update/UpdateRun.h"

#include <QString>

namespace razo {

// The "Update" folder under workingFolder, created if missing; workingFolder
// itself when it cannot be made.
QString updateDownloadFolder(const QString& workingFolder);

UpdateOutcome runUpdateFlow(UpdateAgent& agent, UpdateRun& run, ProgramLauncher& launcher,
                            const QString& workingFolder);

} // namespace razo
