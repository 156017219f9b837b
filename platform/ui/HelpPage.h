#pragma once
// The help page installed with the program, "sitepackhelp/help.html" in the
// program folder, opened by the Help menu and the configuration dialog.
#include <QString>

namespace razo {

QString helpPagePath();
// Hands the page to the desktop's browser; a failure is not reported.
void openHelpPage();

} // namespace razo
