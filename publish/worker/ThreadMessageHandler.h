#pragma once
// What the project view does with a worker's report: the busy flag, the
// progress dialog's state, the loader texts waiting in the queue. Runs on
// the user-interface thread (the command-line tool's main thread).
#include <functional>

#include "publish/worker/ThreadMessage.h"

namespace razo {

class OperationState;
class ProgressModel;

class ThreadMessageHandler : public ThreadMessageReceiver {
public:
    ThreadMessageHandler(OperationState& operation, ProgressModel& progress);

    void onThreadMessage(const ThreadMessage& message) override;

    // Called after a worker's start report has been handled.
    void setStartObserver(std::function<void()> observer) { m_startObserver = std::move(observer); }

private:
    std::function<void()> m_startObserver;
    OperationState& m_operation;
    ProgressModel& m_progress;
};

} // namespace razo
