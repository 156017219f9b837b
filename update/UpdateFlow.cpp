/*
 * Runs the update steps in order on the agent thread and maps the step where the flow ends to an
 * UpdateOutcome. Every question goes through UpdateRun::ask, which declines once the run is
 * stopping, so checking stopping after a No tells the program's end apart from the user's answer.
 * The installer starts only when the download is saved and verified and the user agrees, and only
 * then is the main window asked to close.
 */
#include "update/UpdateFlow.h"

#include "platform/ErrorText.h"
#include "update/InstallerStart.h"
#include "update/UpdateCodes.h"
#include "update/UpdateConstants.h"
#include "update/UpdateMessages.h"

#include <QDir>
#include <QFileInfo>

namespace razo {

QString updateDownloadFolder(const QString& workingFolder)
{
    const QDir working(workingFolder);
    const QString folder = working.filePath(QLatin1String(kUpdateFolderName));
    // mkdir's result is ignored because it also fails when the folder already exists; the isDir
    // test below decides.
    working.mkdir(QLatin1String(kUpdateFolderName));
    return QFileInfo(folder).isDir() ? folder : working.path();
}

UpdateOutcome runUpdateFlow(UpdateAgent& agent, UpdateRun& run, ProgramLauncher& launcher, const QString& workingFolder)
{
    // Any check result other than kNewer, failures included, ends without a message; Stopped is
    // reported instead when stop came during the check.
    if (agent.CheckForUpdate() != check_code::kNewer)
        return run.stopping() ? UpdateOutcome::Stopped : UpdateOutcome::NoUpdate;
    if (run.ask(updateOfferText(), MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return run.stopping() ? UpdateOutcome::Stopped : UpdateOutcome::Declined;

    const QString folder = updateDownloadFolder(workingFolder);
    const int downloaded = agent.DownloadUpdate(folder);
    // Checked before the result code, because a stopped transfer returns a failure code and must
    // not show the failure message.
    if (run.stopping())
        return UpdateOutcome::Stopped;
    if (downloaded != download_code::kSaved) {
        // The answer is not used; a stopping run declines without showing anything.
        run.ask(downloadFailedText(), MsgButtons::Ok, MsgIcon::Information);
        return UpdateOutcome::DownloadFailed;
    }
    // Code from the network runs only when we know it is the maker's file.
    if (!agent.installerVerified()) {
        run.ask(unverifiedDownloadText(agent.installerPath()), MsgButtons::Ok, MsgIcon::Warning);
        return UpdateOutcome::Unverified;
    }
    if (run.ask(installQuestionText(folder), MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes)
        return run.stopping() ? UpdateOutcome::Stopped : UpdateOutcome::InstallDeclined;
    // Stop can arrive while the install question is open and the user still answers Yes; this
    // check prevents the installer from starting once the program has begun to end.
    if (run.stopping())
        return UpdateOutcome::Stopped;

    if (const std::error_code error = startInstaller(launcher, agent.installerPath())) {
        run.ask(cannotRunInstallerText(errorText(error)), MsgButtons::Ok, MsgIcon::Warning);
        return UpdateOutcome::StartFailed;
    }
    // requestClose posts only while not stopping; the installer is already running either way, so
    // Started is returned.
    run.requestClose();
    return UpdateOutcome::Started;
}

} // namespace razo
