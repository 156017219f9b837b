// razoziraz: the desktop program.
#include <QApplication>

#include "app/ui/RazozirazApp.h"

using namespace razo;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Razoziraz"));
    QApplication::setOrganizationName(QStringLiteral("Harkel"));
    RazozirazApp app;
    if (!app.initInstance())
        return 1;
    return app.exitInstance(QApplication::exec());
}
