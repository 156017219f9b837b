#pragma once
// What the project view does with a worker's report: the busy flag, the
// progress dialog's state, the loader texts waiting in the queue. Runs on
// the user-interface thread (the command-line tool's main thread). A cancel
// question gets the dialog's cancel flag here; a worker session answers it
// again from its stop flag.
#include "publish/worker/ThreadMessage.h"

namespace razo {

class OperationState;
class ProgressModel;

class ThreadMessageHandler : public ThreadMessageReceiver {
public:
    ThreadMessageHandler(OperationState& operation, ProgressModel& progress);

    void onThreadMessage(const ThreadMessage& message) override;

private:
    OperationState& m_operation;
    ProgressModel& m_progress;
};

} // namespace razo
