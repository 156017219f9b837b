/*
 * Builds the English texts the update agent shows in its message boxes. The download-failed and
 * unverified texts both end with the same hint, which names the web site from kMakerWebSite.
 */
#include "update/UpdateMessages.h"

#include "update/UpdateConstants.h"

namespace razo {

namespace {

QString manualDownloadHint()
{
    // The hint ends with a blank line, a space, the site name and a full stop.
    return QStringLiteral("You also can download update manually from\n\n") + QLatin1Char(' ') +
           QLatin1String(kMakerWebSite) + QLatin1Char('.');
}

} // namespace

QString updateOfferText()
{
    return QStringLiteral("The new release of Tarvimax available on Harkel web site.\r\n"
                          "Do yo want download and install new release now?\n\n"
                          "(NOTE: Update will be downloaded in background. You can continue work with software.)");
}

QString downloadFailedText()
{
    return QStringLiteral("Download update failed.\n"
                          "Tarvimax will try to download update next time when you start it.\n") +
           manualDownloadHint();
}

// folder is the path from updateDownloadFolder, shown so the user can find the installer, which
// stays there if they answer No.
QString installQuestionText(const QString& folder)
{
    return QStringLiteral("Update was downloaded successful to folder:\n") + folder +
           QStringLiteral("\nTarvimax will be closed before install update.\n"
                          "Do you want to install it now?.\n");
}

// path is where the unverified installer was saved; it is shown so the user knows where the file
// was left.
QString unverifiedDownloadText(const QString& path)
{
    return QStringLiteral("The downloaded update could not be verified, so it will not be started.\n"
                          "It was saved as:\n") +
           path + QStringLiteral("\n\n") + manualDownloadHint();
}

// systemText is the error text for the failed start, appended on its own line.
QString cannotRunInstallerText(const QString& systemText)
{
    return QStringLiteral("Cannot run update installation.\n") + systemText;
}

} // namespace razo
