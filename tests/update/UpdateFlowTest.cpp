// The update thread's dialogue: questions, messages, the installer start,
// the close request, and ending the program while the thread runs.
#include "update/UpdateFlow.h"

#include "platform/ErrorText.h"
#include "platform/ScriptedMessageBox.h"
#include "platform/SystemLauncher.h"
#include "tests/update/TestWebServer.h"
#include "tests/update/UpdateTestSupport.h"
#include "update/UpdateAgentThread.h"
#include "update/UpdateMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace razo;
using namespace std::chrono_literals;

namespace {

// Records requests instead of starting anything and reports success with an empty error code. The
// mutex is needed because the agent thread calls it while the test thread reads the lists.
class RecordingLauncher : public ProgramLauncher {
public:
    std::error_code startDetached(const QString& program, const QStringList&, const QString&) override
    {
        std::lock_guard lock(m_mutex);
        m_started.append(program);
        return {};
    }
    std::error_code openWithDefault(const QString& path, const QString&) override
    {
        std::lock_guard lock(m_mutex);
        m_opened.append(path);
        return {};
    }
    QStringList started() const
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    QStringList opened() const
    {
        std::lock_guard lock(m_mutex);
        return m_opened;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_started;
    QStringList m_opened;
};

// Polls every 10 ms until the condition holds and returns true, or returns false once the timeout,
// 20 s by default, has passed.
bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Hidden temporary downloads included.
QStringList entriesOf(const QString& folder)
{
    // Sorted by name so comparisons against a QStringList are stable. A missing folder also gives
    // an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class UpdateFlowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.failure().isEmpty()) << m_server.failure().toStdString(); }

    // Serves an installer and a description naming it (with its digest when asked).
    void offer(const QByteArray& version, const QString& name, const QByteArray& installer, bool withDigest)
    {
        m_server.put(name, installer);
        m_server.put(QStringLiteral("update.cfg"),
                     describe(version, m_server.url(name), withDigest ? sha256Of(installer) : QByteArray()));
    }

    // Each call makes a fresh scripted box and stores it in m_box, so the test inspects the box of
    // the latest run. Close requests are only counted, and the temporary working folder is where
    // the Update folder is made.
    UpdateServices services(std::initializer_list<MsgAnswer> answers, std::shared_ptr<ProgramLauncher> launcher)
    {
        m_box = std::make_shared<ScriptedMessageBox>(answers);
        UpdateServices services;
        services.box = m_box;
        services.launcher = std::move(launcher);
        services.requestClose = [this] { ++m_closeRequests; };
        services.workingFolder = m_working.path();
        return services;
    }

    // Runs the agent on its own thread. EXPECT rather than ASSERT is used, so the outcome is still
    // returned after a timeout.
    UpdateOutcome runToEnd(std::initializer_list<MsgAnswer> answers, std::shared_ptr<ProgramLauncher> launcher)
    {
        UpdateAgentHandle handle = startUpdateAgent(options("update.cfg"), services(answers, std::move(launcher)));
        EXPECT_TRUE(handle.run()->waitFinished(60s));
        return handle.run()->outcome();
    }

    razo::UpdateAgentOptions options(const char* path) const
    {
        return agentOptions(m_server.url(QString::fromLatin1(path)), m_server.caFile());
    }

    QString updateFolder() const { return m_working.filePath(QStringLiteral("Update")); }

    TestWebServer m_server{TestWebServer::Scheme::Https};
    QTemporaryDir m_working;
    std::shared_ptr<ScriptedMessageBox> m_box;
    // Atomic because requestClose can be called from the agent thread.
    std::atomic<int> m_closeRequests{0};
};

} // namespace

// The fast death-test style runs the block in a child process. Exit code 3 means the stalled
// request never reached the server. The child must exit with 0 after dropping the handle
// mid-request, with no abort or crash.
TEST_F(UpdateFlowTest, EndingTheProgramWhileACheckRunsIsClean)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    m_server.put(QStringLiteral("update.cfg"), "");
    EXPECT_EXIT(
        {
            {
                UpdateAgentHandle handle = startUpdateAgent(options("stall"), services({}, nullptr));
                if (!waitUntil([this] { return m_server.has(QStringLiteral("stall.hit")); }))
                    std::exit(3);
            } // the program drops the handle and ends without waiting
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Runs runUpdateFlow on the test thread. Each case checks the outcome, the number and content of
// the boxes, the launcher calls and the close requests.
TEST_F(UpdateFlowTest, QuestionsMessagesAndOutcomes)
{
    const QByteArray installer("PK\x03\x04 a package, not a program");
    struct Case {
        const char* name;
        QByteArray version;
        bool withDigest;
        const char* installerName; // nullptr: the description names a missing file
        std::vector<MsgAnswer> answers;
        UpdateOutcome outcome;
        int questions;
        bool opened;
    };
    // A description over HTTPS without a digest still reaches Started. A failed download shows the
    // offer and then one information message.
    const Case cases[] = {
        {"not newer", "3.04.08", true, "setup.deb", {}, UpdateOutcome::NoUpdate, 0, false},
        {"declined", "3.04.09", true, "setup.deb", {MsgAnswer::No}, UpdateOutcome::Declined, 1, false},
        {"download fails", "3.04.09", true, nullptr, {MsgAnswer::Yes}, UpdateOutcome::DownloadFailed, 2, false},
        {"https without digest",
         "4",
         false,
         "setup.deb",
         {MsgAnswer::Yes, MsgAnswer::Yes},
         UpdateOutcome::Started,
         2,
         true},
        {"install declined",
         "4",
         true,
         "setup.deb",
         {MsgAnswer::Yes, MsgAnswer::No},
         UpdateOutcome::InstallDeclined,
         2,
         false},
        {"install", "4", true, "setup.deb", {MsgAnswer::Yes, MsgAnswer::Yes}, UpdateOutcome::Started, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the Update folder so that no case sees an earlier case's files.
        QDir(updateFolder()).removeRecursively();
        m_closeRequests = 0;
        const QString name = QString::fromLatin1(c.installerName ? c.installerName : "missing.deb");
        if (c.installerName)
            offer(c.version, name, installer, c.withDigest);
        else
            m_server.put(QStringLiteral("update.cfg"), describe(c.version, m_server.url(name), sha256Of(installer)));
        UpdateAgent agent(options("update.cfg"));
        auto launcher = std::make_shared<RecordingLauncher>();
        // Starts with an empty script and adds the answers afterwards, because services() takes an
        // initializer_list while the cases hold a vector.
        UpdateServices s = services({}, launcher);
        for (MsgAnswer answer : c.answers)
            m_box->addAnswer(answer);
        UpdateRun run(s.box, s.requestClose);
        EXPECT_EQ(runUpdateFlow(agent, run, *launcher, m_working.path()), c.outcome);

        const QList<MessageRequest> asked = m_box->asked();
        ASSERT_EQ(asked.size(), c.questions);
        // The installer is saved under the Update folder with the served file name.
        const QString path = updateFolder() + QLatin1Char('/') + name;
        if (c.questions >= 1) {
            EXPECT_EQ(asked[0].text, updateOfferText());
            EXPECT_EQ(asked[0].buttons, MsgButtons::YesNo);
            EXPECT_EQ(asked[0].icon, MsgIcon::Question);
            EXPECT_EQ(asked[0].caption, QStringLiteral("Tarvimax Razoziraz"));
            EXPECT_TRUE(asked[0].noOwnerWindow);
        }
        if (c.outcome == UpdateOutcome::DownloadFailed) {
            EXPECT_EQ(asked[1].text, downloadFailedText());
            EXPECT_EQ(asked[1].icon, MsgIcon::Information);
        }
        if (c.outcome == UpdateOutcome::InstallDeclined || c.outcome == UpdateOutcome::Started) {
            EXPECT_EQ(asked[1].text, installQuestionText(updateFolder()));
            EXPECT_EQ(asked[1].icon, MsgIcon::Question);
            EXPECT_TRUE(QFile::exists(path)); // declined: the file stays
        }
        // For these installers the flow only calls openWithDefault, never startDetached.
        EXPECT_TRUE(launcher->started().isEmpty());
        EXPECT_EQ(launcher->opened(), c.opened ? QStringList{path} : QStringList{});
        // The window is asked to close exactly once when the installer was opened, and never
        // otherwise.
        EXPECT_EQ(m_closeRequests.load(), c.opened ? 1 : 0);
        // Without the user's consent to download, the Update folder is not even created.
        if (c.questions == 0 || c.outcome == UpdateOutcome::Declined) {
            EXPECT_FALSE(QFile::exists(updateFolder()));
        }
    }
}

TEST_F(UpdateFlowTest, AMalformedDescriptionShowsNothingAndAWrongDigestFailsTheDownload)
{
    // A lone version line is malformed. The run ends as NoUpdate without showing any box, so the
    // scripted Yes is never used.
    m_server.put(QStringLiteral("update.cfg"), "3.05.00\r\n");
    EXPECT_EQ(runToEnd({MsgAnswer::Yes}, nullptr), UpdateOutcome::NoUpdate);
    EXPECT_EQ(m_box->count(), 0);

    m_server.put(QStringLiteral("setup.deb"), "package");
    // The digest belongs to different bytes, so the download fails and the mismatching file must
    // not remain.
    m_server.put(QStringLiteral("update.cfg"),
                 describe("4", m_server.url(QStringLiteral("setup.deb")), sha256Of("other")));
    EXPECT_EQ(runToEnd({MsgAnswer::Yes, MsgAnswer::Yes}, nullptr), UpdateOutcome::DownloadFailed);
    EXPECT_EQ(m_box->lastText(), downloadFailedText());
    EXPECT_EQ(entriesOf(updateFolder()), QStringList());
}

TEST_F(UpdateFlowTest, AnUnverifiedDownloadIsKeptAndNotStarted)
{
    // A digest read over plain HTTP, or an installer that came that way
    // without one: neither is the maker's file for sure.
    TestWebServer plain;
    ASSERT_TRUE(plain.failure().isEmpty()) << plain.failure().toStdString();
    const QByteArray installer("#!/bin/sh\nexit 0\n");
    plain.put(QStringLiteral("setup.sh"), installer);
    // First case: the digest itself is read over plain HTTP. Second case: the description comes
    // over HTTPS without a digest, but the installer comes over HTTP. Both must end as Unverified.
    const QByteArray descriptions[] = {
        describe("4", plain.url(QStringLiteral("setup.sh")), sha256Of(installer)),
        describe("4", plain.url(QStringLiteral("setup.sh"))),
    };
    const QString path = updateFolder() + QStringLiteral("/setup.sh");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Removes the previous iteration's file, so the existence check reflects only this run.
        QFile::remove(path);
        TestWebServer& server = i == 0 ? plain : m_server;
        server.put(QStringLiteral("update.cfg"), descriptions[i]);
        auto launcher = std::make_shared<RecordingLauncher>();
        // The HTTPS server's CA file is passed even when the description comes from the plain
        // server.
        UpdateAgentHandle handle = startUpdateAgent(
            agentOptions(server.url(QStringLiteral("update.cfg")), m_server.caFile()),
            services({MsgAnswer::Yes, MsgAnswer::Yes}, launcher));
        ASSERT_TRUE(handle.run()->waitFinished(60s));
        EXPECT_EQ(handle.run()->outcome(), UpdateOutcome::Unverified);
        ASSERT_EQ(m_box->count(), 2);
        EXPECT_EQ(m_box->asked()[1].text, unverifiedDownloadText(path));
        EXPECT_EQ(m_box->asked()[1].icon, MsgIcon::Warning);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_TRUE(launcher->started().isEmpty() && launcher->opened().isEmpty());
        EXPECT_EQ(m_closeRequests.load(), 0);
    }
}

TEST_F(UpdateFlowTest, AProgramInstallerRunsOnceWithConsentAndTheWindowIsAskedToClose)
{
    const QString marker = m_working.filePath(QStringLiteral("installer-ran"));
    // Each run of the script appends one line to the marker, so exactly one line shows it ran
    // exactly once.
    const QByteArray script = "#!/bin/sh\necho ran >> '" + QFile::encodeName(marker) + "'\n";
    offer("3.10.00", QStringLiteral("setup.sh"), script, true);

    // Declining the install leaves the script unrun and the window open.
    EXPECT_EQ(runToEnd({MsgAnswer::Yes, MsgAnswer::No}, std::make_shared<SystemLauncher>()),
              UpdateOutcome::InstallDeclined);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_EQ(m_closeRequests.load(), 0);

    EXPECT_EQ(runToEnd({MsgAnswer::Yes, MsgAnswer::Yes}, std::make_shared<SystemLauncher>()), UpdateOutcome::Started);
    // The installer starts detached and may finish after the outcome is returned, hence the
    // polling.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(marker); }));
    QFile ran(marker);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll(), "ran\n");
    EXPECT_EQ(m_closeRequests.load(), 1);
    // The saved script is given owner-execute permission before it is started.
    EXPECT_TRUE(QFileInfo(updateFolder() + QStringLiteral("/setup.sh")).permissions() & QFile::ExeOwner);
}

TEST_F(UpdateFlowTest, AnInstallerThatCannotRunIsReportedWithTheSystemsText)
{
    // The interpreter named by the script does not exist, so starting it fails. A third box, a
    // warning, shows the fixed first line followed by the system's own error text.
    offer("4", QStringLiteral("setup.run"), "#!/nonexistent/interpreter\n", true);
    EXPECT_EQ(runToEnd({MsgAnswer::Yes, MsgAnswer::Yes}, std::make_shared<SystemLauncher>()),
              UpdateOutcome::StartFailed);
    ASSERT_EQ(m_box->count(), 3);
    const MessageRequest warning = m_box->asked().last();
    EXPECT_EQ(warning.icon, MsgIcon::Warning);
    EXPECT_TRUE(warning.text.startsWith(QStringLiteral("Cannot run update installation.\n")));
    EXPECT_GT(warning.text.size(), QStringLiteral("Cannot run update installation.\n").size());
    EXPECT_EQ(m_closeRequests.load(), 0);
}

TEST_F(UpdateFlowTest, StoppingDuringACheckEndsSilently)
{
    UpdateAgentHandle handle = startUpdateAgent(options("stall"), services({}, nullptr));
    // Stops only once the server has stall.hit, so the stop lands while the check is in progress.
    ASSERT_TRUE(waitUntil([this] { return m_server.has(QStringLiteral("stall.hit")); }));
    handle.stop();
    ASSERT_TRUE(handle.run()->waitFinished(20s));
    EXPECT_EQ(handle.run()->outcome(), UpdateOutcome::Stopped);
    EXPECT_EQ(m_box->count(), 0);
}

TEST_F(UpdateFlowTest, StoppingDuringADownloadLeavesNoFile)
{
    m_server.put(QStringLiteral("update.cfg"), describe("4", m_server.url("stall"), sha256Of("x")));
    auto launcher = std::make_shared<RecordingLauncher>();
    UpdateAgentHandle handle = startUpdateAgent(options("update.cfg"),
                                                services({MsgAnswer::Yes, MsgAnswer::Yes}, launcher));
    ASSERT_TRUE(waitUntil([this] { return m_server.has(QStringLiteral("stall.hit")); }));
    // Also waits for the temporary download to appear, so the stop lands mid-transfer. Afterwards
    // the folder must be empty and only the offer box has been shown.
    ASSERT_TRUE(waitUntil([this] { return !entriesOf(updateFolder()).isEmpty(); }));
    handle.stop();
    ASSERT_TRUE(handle.run()->waitFinished(20s));
    EXPECT_EQ(handle.run()->outcome(), UpdateOutcome::Stopped);
    EXPECT_EQ(entriesOf(updateFolder()), QStringList());
    EXPECT_EQ(m_box->count(), 1);
    EXPECT_TRUE(launcher->started().isEmpty() && launcher->opened().isEmpty());
}

// updateDownloadFolder creates Update under the working folder. When a file named Update is in the
// way, it falls back to the working folder itself.
TEST(UpdateDownloadFolder, UpdateUnderTheWorkingFolderOrTheWorkingFolderItself)
{
    QTemporaryDir working;
    EXPECT_EQ(updateDownloadFolder(working.path()), working.filePath(QStringLiteral("Update")));
    EXPECT_TRUE(QFileInfo(working.filePath(QStringLiteral("Update"))).isDir());

    QTemporaryDir blocked;
    QFile file(blocked.filePath(QStringLiteral("Update")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(updateDownloadFolder(blocked.path()), blocked.path());
}
