#pragma once
// Starting the update agent on its own thread at program start. The thread
// is detached: the program never waits for it. Dropping the handle stops
// it (transfers abort, no more questions, no close request), so the program
// can end at any moment.
#include "platform/MessageBox.h"
#include "platform/ProgramLauncher.h"
#include "update/UpdateAgent.h"
#include "update/UpdateRun.h"

#include <QString>

#include <functional>
#include <memory>

namespace razo {

struct UpdateServices {
    // Asks the questions; shared, since the thread may outlive its starter.
    std::shared_ptr<MessageBox> box;
    // Starts the installer; real processes when empty.
    std::shared_ptr<ProgramLauncher> launcher;
    // Asks the main window to close; must only post (a queued call).
    std::function<void()> requestClose;
    // Where the "Update" folder goes; the current directory when empty.
    QString workingFolder;
};

class UpdateAgentHandle {
public:
    UpdateAgentHandle() = default;
    explicit UpdateAgentHandle(std::shared_ptr<UpdateRun> run) : m_run(std::move(run)) {}
    ~UpdateAgentHandle() { stop(); }
    UpdateAgentHandle(UpdateAgentHandle&&) noexcept = default;
    UpdateAgentHandle& operator=(UpdateAgentHandle&& other) noexcept;
    UpdateAgentHandle(const UpdateAgentHandle&) = delete;
    UpdateAgentHandle& operator=(const UpdateAgentHandle&) = delete;

    void stop();
    // The shared state, for tests and the command line; null when none runs.
    UpdateRun* run() const { return m_run.get(); }

private:
    std::shared_ptr<UpdateRun> m_run;
};

UpdateAgentHandle startUpdateAgent(UpdateAgentOptions options, UpdateServices services);

} // namespace razo
