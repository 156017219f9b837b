#include "publish/PublishingStack.h"

#include "publish/worker/ProgressModel.h"

namespace razo {

PublishingStack::PublishingStack(const PublishServices& services)
    : handler(services.operation, services.progress),
      session(handler),
      commands(services, session),
      ftp(services, session)
{
    // STOP in the dialog (and the window's close while a worker runs)
    // reaches every worker through the session's stop flag.
    QObject::connect(&services.progress, &ProgressModel::stopRequested, &session, &WorkerSession::requestStop);
    commands.setFtpPublisher([this](bool wholeProject) {
        if (wholeProject)
            ftp.publishProject();
        else
            ftp.updateFiles();
    });
}

PublishingStack::~PublishingStack() { session.close(); }

} // namespace razo
