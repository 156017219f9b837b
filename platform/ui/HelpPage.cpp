/*
 * Builds the help page's path from the program folder and hands it to the desktop as a file URL.
 */
#include "platform/ui/HelpPage.h"

#include "platform/ProgramFolder.h"

#include <QDesktopServices>
#include <QUrl>

namespace razo {

QString helpPagePath() { return razo::programFolder() + QStringLiteral("/sitepackhelp/help.html"); }

void openHelpPage() { QDesktopServices::openUrl(QUrl::fromLocalFile(helpPagePath())); }

} // namespace razo
