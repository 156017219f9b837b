#pragma once
// The board commands put together from what the window or the command-line
// tool provides: the report handler, the worker session, the serial
// commands and the FTP publisher, wired once. The progress model comes with
// the services, since its renderer (the dialog, the terminal's lines) is
// built on it before.
#include "publish/FtpPublisher.h"
#include "publish/PublishCommands.h"
#include "publish/worker/ThreadMessageHandler.h"
#include "publish/worker/WorkerSession.h"

namespace razo {

struct PublishingStack {
    explicit PublishingStack(const PublishServices& services);
    // Stops and joins a worker still running before the commands that
    // started it go (the serial commands list its temporary image).
    ~PublishingStack();
    PublishingStack(const PublishingStack&) = delete;
    PublishingStack& operator=(const PublishingStack&) = delete;

    // In this order: the session hands the reports to the handler, and
    // both commands run their workers on the session.
    ThreadMessageHandler handler;
    WorkerSession session;
    PublishCommands commands;
    FtpPublisher ftp;
};

} // namespace razo
