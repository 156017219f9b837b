#include "platform/ui/HelpPage.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/ProgramFolder.h"

namespace razo {

QString helpPagePath() { return razo::programFolder() + QStringLiteral("/sitepackhelp/help.html"); }

void openHelpPage() { QDesktopServices::openUrl(QUrl::fromLocalFile(helpPagePath())); }

} // namespace razo
