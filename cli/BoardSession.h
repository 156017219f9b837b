#pragma once
// What a board command of razoziraz-cli runs on: the same core as the
// window (workspace, target, busy flag, progress state, publish commands)
// with the command line's answers, and a run loop that waits for the worker.
#include "cli/CliProgress.h"
#include "cli/CliQuestionBox.h"
#include "cli/InterruptWatch.h"
#include "core/AppSettings.h"
#include "core/OperationState.h"
#include "core/TargetState.h"
#include "project/ProjectWorkspace.h"
#include "publish/PublishPrompts.h"
#include "publish/PublishingStack.h"
#include "publish/worker/ProgressModel.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace razo {

namespace cli {

// Options every board command takes.
struct BoardOptions {
    std::optional<Board> board;
    std::optional<int> method; // publishMethod: 1 files, 2 ftp
    std::optional<int> port;   // zero-based COM index (one port named)
    // Several boards: every port named (--port COM1,COM2, --port repeated),
    // or every serial adapter port found (--port all); every FTP host named
    // (--host a,b).
    QList<int> ports;
    bool allPorts = false;
    QStringList hosts;
    QString drive;               // name or position, as given
    std::optional<int> diskSize; // KB
    bool yes = false;
    QString hexFile;  // firmware --hex
    bool ftp = false; // update-files --ftp
    // FTP server for this run instead of the settings' (not stored).
    std::optional<QString> host, login, password;
    std::optional<int> ftpPort;
    QStringList positional;
};

// True when the options name more than one board (or --port all).
bool severalBoards(const BoardOptions& options);

// Parses the options of `args` that `allowed` names ("board", "method",
// "port", "drive", "disk-size", "yes", "hex", "ftp", "host", "ftp-port",
// "login", "password"); returns an error text or empty.
QString parseBoardOptions(const QStringList& args, const QStringList& allowed, BoardOptions& options);

class BoardSession : public PublishPrompts {
public:
    explicit BoardSession(const BoardOptions& options);
    ~BoardSession() override;

    // An error text when the options name no valid target (exit 2).
    QString setUp();
    // Opens `folder` as the project; an error text when it is not a folder.
    QString openProject(const QString& folder);
    // Selects `names` (all when empty); an error text naming one that is
    // missing or not a regular file.
    QString select(const QStringList& names);

    PublishCommands& commands() { return m_publishing->commands; }
    FtpPublisher& ftp() { return m_publishing->ftp; }
    // What several boards share (the fleet builds its boards over them).
    ProjectWorkspace& workspace() { return *m_workspace; }
    const Target& target() const { return m_target.target(); }
    MessageBox& box() { return *m_box; }
    const std::atomic<bool>& stopRequested() const { return m_interrupt->stopRequested(); }
    bool interrupted() const { return m_interrupt->requested(); }
    // Ctrl+C stops this session's worker and also runs `also` (on the
    // interrupt's own thread) until it is set again, empty.
    void alsoOnInterrupt(std::function<void()> also);
    const AppSettings& settings() const { return m_settings; }

    // Runs the event loop until no worker runs; then the exit code: 0 when
    // a worker ran and reported no error and no question was declined,
    // 130 after Ctrl+C or SIGTERM, 1 otherwise (with a line saying why).
    int finish();

    bool selectedNoFiles(bool& dontShowAgain) override;
    bool configure(const QString& projectFolder) override;

private:
    BoardOptions m_options;
    // Before the models that read its request, so it outlives them.
    std::unique_ptr<InterruptWatch> m_interrupt;
    AppSettings m_settings;
    OperationState m_operation;
    TargetState m_target;
    std::unique_ptr<ProjectWorkspace> m_workspace;
    std::unique_ptr<ProgressModel> m_progress;
    std::unique_ptr<CliProgress> m_printer;
    std::unique_ptr<CliQuestionBox> m_box;
    std::unique_ptr<PublishingStack> m_publishing;
    bool m_ran = false;
    // The configuration files were missing: nothing can be sent.
    bool m_notConfigured = false;
};

} // namespace cli

} // namespace razo
