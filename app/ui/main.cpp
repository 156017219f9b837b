// razoziraz: the desktop program.
#include "app/ui/CMainFrame.h"
#include "app/ui/RazozirazApp.h"
#include "platform/CurlEasy.h"
#include "platform/ui/QtMessageBox.h"
#include "update/UpdateAgentThread.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPointer>

#include <cstdio>

using namespace razo;

namespace {

// The update agent's questions get a box of their own: the thread may still
// hold it after the program's box is gone. The close request only posts.
UpdateAgentHandle startUpdateAgent(CMainFrame& frame)
{
    UpdateServices services;
    services.box = std::make_shared<QtMessageBox>();
    services.requestClose = [window = QPointer<CMainFrame>(&frame)] {
        QMetaObject::invokeMethod(
            qApp,
            [window] {
                if (window)
                    window->close();
            },
            Qt::QueuedConnection);
    };
    return razo::startUpdateAgent(UpdateAgentOptions::standard(), std::move(services));
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread can use curl; a failure shows at the first network step.
    razo::curlGlobalInit();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Razoziraz"));
    QApplication::setOrganizationName(QStringLiteral("Harkel"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits web projects for Tarvi boards and publishes them."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("The project folder to open."),
                                 QStringLiteral("[PROJECT]"));
    parser.process(application);
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "razoziraz: name one project folder at most\n");
        return 2;
    }
    RazozirazApp app;
    if (!parser.positionalArguments().isEmpty())
        app.setStartProject(parser.positionalArguments().front());
    // Dropped before the window: stops the update thread, never waits for it.
    razo::UpdateAgentHandle update;
    app.setUpdateAgentStarter([&update](CMainFrame& frame) { update = startUpdateAgent(frame); });
    if (!app.initInstance())
        return 1;
    return app.exitInstance(QApplication::exec());
}
