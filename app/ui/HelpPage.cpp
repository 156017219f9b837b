/*
 * Opens the help HTML file beneath the program folder with the desktop's default handler.
 */
#include "HelpPage.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/ProgramFolder.h"

QString helpPagePath() { return razo::programFolder() + QStringLiteral("/sitepackhelp/help.html"); }

void openHelpPage() { QDesktopServices::openUrl(QUrl::fromLocalFile(helpPagePath())); }
