#pragma once
// What the update thread shares with the program that started it: the stop
// flag and a gate in front of the user interface. After stop() the thread
// asks nothing more and sends no close request, and its transfers abort,
// so the program can end without waiting for it.
#include "platform/MessageBox.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace razo {

enum class UpdateOutcome {
    NoUpdate, // any check result but "newer": nothing shown
    Declined, // No to the first question
    DownloadFailed,
    Unverified,      // saved but not verified (UpdateAgent::installerVerified): not started
    InstallDeclined, // No to the second question; the file stays
    StartFailed,
    Started, // the installer runs; the main window was asked to close
    Stopped, // the program ended first
};

class UpdateRun {
public:
    // The box must outlive the run (shared); requestClose is called at
    // most once, under the gate, and must not block.
    UpdateRun(std::shared_ptr<MessageBox> box, std::function<void()> requestClose);

    void stop();
    bool stopping() const { return m_stop.load(); }
    const std::atomic<bool>* stopFlag() const { return &m_stop; }

    // Asks through the box unless stopping; a stopped run declines.
    MsgAnswer ask(const QString& text, MsgButtons buttons, MsgIcon icon);
    // False when stopping: the window may be gone.
    bool requestClose();

    void finish(UpdateOutcome outcome);
    // For tests and the command line: waits for the thread's end.
    bool waitFinished(std::chrono::milliseconds timeout);
    UpdateOutcome outcome() const;

private:
    std::shared_ptr<MessageBox> m_box;
    std::function<void()> m_requestClose;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
    UpdateOutcome m_outcome = UpdateOutcome::NoUpdate;
};

} // namespace razo
