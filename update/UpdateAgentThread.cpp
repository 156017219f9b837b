/*
 * Starts the update agent on a detached thread and returns a handle that can stop it.
 * startUpdateAgent builds a shared UpdateRun, gives its stop flag to the agent options, picks a
 * launcher and working folder, and the thread runs the whole flow and then records the outcome
 * with finish. Destroying or reassigning the handle calls stop on the run.
 */
#include "update/UpdateAgentThread.h"

#include "platform/SystemLauncher.h"
#include "update/UpdateFlow.h"

#include <QDir>

#include <thread>

namespace razo {

UpdateAgentHandle& UpdateAgentHandle::operator=(UpdateAgentHandle&& other) noexcept
{
    if (this != &other) {
        // The run being replaced is stopped first, so moving a new handle in ends the old agent
        // just as dropping it would.
        stop();
        m_run = std::move(other.m_run);
    }
    return *this;
}

void UpdateAgentHandle::stop()
{
    if (m_run)
        m_run->stop();
}

UpdateAgentHandle startUpdateAgent(UpdateAgentOptions options, UpdateServices services)
{
    auto run = std::make_shared<UpdateRun>(services.box, std::move(services.requestClose));
    // The agent polls the same atomic flag that UpdateRun::stop sets, which is how stopping aborts
    // its transfers.
    options.stop = run->stopFlag();
    std::shared_ptr<ProgramLauncher> launcher = services.launcher;
    if (!launcher)
        launcher = std::make_shared<SystemLauncher>();
    const QString working = services.workingFolder.isEmpty() ? QDir::currentPath() : services.workingFolder;

    // The lambda keeps its own shared copy of run, so the UpdateRun stays alive after the handle
    // is gone until the thread ends.
    std::thread([run, options = std::move(options), launcher, working]() mutable {
        UpdateOutcome outcome = UpdateOutcome::Stopped;
        try {
            UpdateAgent agent(std::move(options));
            outcome = runUpdateFlow(agent, *run, *launcher, working);
        } catch (...) {
            // Nothing may leave a detached thread; the update is offered again next start.
        }
        // Reached after an exception too, with Stopped, so waitFinished always sees the thread
        // end.
        run->finish(outcome);
    }).detach();
    return UpdateAgentHandle(run);
}

} // namespace razo
