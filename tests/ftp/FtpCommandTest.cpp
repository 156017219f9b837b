// The two FTP commands as the window runs them: their checks and messages,
// a run to its end with the dialog's closing steps, and STOP in the middle
// of an upload.
#include "core/OperationState.h"
#include "core/TargetState.h"
#include "platform/ScriptedMessageBox.h"
#include "project/ProjectWorkspace.h"
#include "publish/FtpPublisher.h"
#include "publish/PublishPrompts.h"
#include "publish/PublishingStack.h"
#include "publish/worker/ProgressModel.h"
#include "tests/ftp/FtpProject.h"
#include "tests/ftp/FtpServers.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace razo;

namespace {

// Prompts that answer false to both questions. selectedNoFiles leaves its bool argument as it was.
class NoPrompts : public PublishPrompts {
public:
    bool selectedNoFiles(bool&) override { return false; }
    bool configure(const QString&) override { return false; }
};

// Writing all four of these spares a command the question about unselected configuration files.
const QStringList kConfigFiles = {QStringLiteral("config.txt"), QStringLiteral("config1.txt"),
                                  QStringLiteral("password.txt"), QStringLiteral("config_ftp.txt")};

// The view's state, the dialog's state and the commands as the window builds them.
struct FtpCommandFixture {
    // Port 21 and disk size 0 serve tests that stop before connecting; the upload tests pass the
    // test server's port. tooBig passes 64 together with a file of 65*1024+1 bytes. The target is
    // ARM with a Flash drive.
    explicit FtpCommandFixture(int port = 21, int diskSize = 0)
    {
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = port;
        settings.login = QString::fromLatin1(BoardFtpServer::kUser);
        settings.password = QString::fromLatin1(BoardFtpServer::kPassword);
        settings.diskSize = diskSize;
        Target arm;
        arm.drive = Drive::Flash;
        target.setTarget(arm);
    }
    void open() { workspace.loadProject(project.path()); }
    void writeConfigFiles()
    {
        for (const QString& name : kConfigFiles)
            project.write(name, "x\n");
    }
    // Waits for the command's end; the worker's exit code or -100.
    int waitForEnd()
    {
        // Gives -100 when no worker was started, because there is nothing to wait for.
        if (!publisher.isRunning())
            return -100;
        QSignalSpy finished(&publisher, &FtpPublisher::finished);
        if (!waitUntil([&] { return finished.count() > 0; }, 60000))
            return -100;
        // The exit code is the first argument of the first finished signal.
        return finished.first().first().toInt();
    }

    FtpProject project;
    AppSettings settings;
    ProjectWorkspace workspace;
    TargetState target;
    OperationState operation;
    // Members are constructed in declaration order. The stack holds references to the members
    // above it, so it must come after them.
    ProgressModel progress{false, {}};
    ScriptedMessageBox box;
    NoPrompts prompts;
    PublishingStack stack{
        PublishServices{workspace, target, operation, progress, box, prompts, QString(), [this] { return settings; }}};
    FtpPublisher& publisher = stack.ftp;
};

} // namespace

TEST(FtpCommands, ChecksStopTheCommandWithTheirMessage)
{
    {
        // An empty project makes both commands refuse with the same message, leaving nothing
        // running and the operation idle.
        FtpCommandFixture empty;
        empty.open();
        empty.publisher.publishProject();
        EXPECT_EQ(empty.box.lastText(), QStringLiteral("No files in list! "));
        empty.publisher.updateFiles();
        EXPECT_EQ(empty.box.lastText(), QStringLiteral("No files in list! "));
        EXPECT_FALSE(empty.publisher.isRunning());
        EXPECT_FALSE(empty.operation.isBusy());
    }
    {
        // The file is larger than the disk size set in the fixture, so publish refuses before
        // starting.
        FtpCommandFixture tooBig(21, 64);
        tooBig.project.write(QStringLiteral("big.bin"), QByteArray(65 * 1024 + 1, 'x'));
        tooBig.open();
        tooBig.publisher.publishProject();
        EXPECT_EQ(tooBig.box.lastText(), QStringLiteral("Selected file(s) size exceeds the selected disk image size."));
        EXPECT_FALSE(tooBig.publisher.isRunning());
        EXPECT_FALSE(tooBig.operation.isBusy());
    }
    {
        FtpCommandFixture noConfig;
        noConfig.project.write(QStringLiteral("index.htm"), "<html>");
        noConfig.project.write(QStringLiteral("config.txt"), "ip:1.2.3.4\n");
        noConfig.open();
        // Answers No to the question about unselected configuration files, which ends the command
        // before any worker starts.
        noConfig.box.addAnswer(MsgAnswer::No);
        noConfig.publisher.publishProject();
        ASSERT_EQ(noConfig.box.count(), 1);
        const MessageRequest question = noConfig.box.asked().first();
        // The question lists only the three missing configuration files, each quoted on its own
        // line; config.txt is present and not named.
        EXPECT_TRUE(question.text.startsWith(QStringLiteral(
            "Following files are not selected:\n\"config1.txt\"\n\"password.txt\"\n\"config_ftp.txt\"\n")));
        EXPECT_EQ(question.buttons, MsgButtons::YesNo);
        EXPECT_EQ(question.icon, MsgIcon::Warning);
        EXPECT_FALSE(noConfig.publisher.isRunning());
        EXPECT_FALSE(noConfig.operation.isBusy());
        // Every item was selected for the check.
        EXPECT_EQ(noConfig.workspace.selectedNames().size(), 2);

        // With files present but none selected, updateFiles gives its own message, not the
        // empty-project one.
        noConfig.workspace.deselectAll();
        noConfig.publisher.updateFiles();
        EXPECT_EQ(noConfig.box.lastText(), QStringLiteral("No files are selected! "));
        EXPECT_FALSE(noConfig.operation.isBusy());
    }
}

TEST(FtpCommands, AWorkerThatCannotBeStartedIsReported)
{
    FtpCommandFixture fixture;
    fixture.writeConfigFiles();
    fixture.open();
    // This starter throws as std::thread does when no thread can be created. The publisher must
    // report it once, as a warning, and leave nothing running or busy.
    fixture.stack.session.setThreadStarter([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    fixture.publisher.publishProject();
    ASSERT_EQ(fixture.box.count(), 1);
    EXPECT_EQ(fixture.box.lastText(), QStringLiteral("Couldn't create worked thread for Publishing."));
    EXPECT_EQ(fixture.box.asked().first().icon, MsgIcon::Warning);
    EXPECT_FALSE(fixture.publisher.isRunning());
    EXPECT_FALSE(fixture.operation.isBusy());
}

TEST(FtpCommands, PublishProjectRunsToItsEndAndHidesTheDialog)
{
    BoardFtpServer server;
    if (!server.started())
        GTEST_SKIP() << server.error().toStdString();
    server.writeRootFile(QStringLiteral("old.txt"), "old");
    FtpCommandFixture fixture(server.port());
    fixture.writeConfigFiles();
    fixture.project.write(QStringLiteral("index.htm"), "<html>");
    fixture.open();

    fixture.publisher.publishProject();
    // The operation is busy as soon as the call returns, while the worker runs.
    EXPECT_TRUE(fixture.operation.isBusy());
    // A run that ends normally asks nothing, frees the operation and hides the progress dialog.
    EXPECT_EQ(fixture.waitForEnd(), kFtpRunDone);
    EXPECT_EQ(fixture.box.count(), 0);
    EXPECT_FALSE(fixture.operation.isBusy());
    EXPECT_FALSE(fixture.progress.isVisible());
    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("old.txt"))));
    for (const QString& name : kConfigFiles + QStringList{QStringLiteral("index.htm")})
        EXPECT_TRUE(QFileInfo::exists(server.rootFile(name))) << name.toStdString();
}

TEST(FtpCommands, StopCutsTheUploadOffAndLeavesTheViewReadyForTheNextCommand)
{
    // 50 KB a second: the big file takes some 18 s unless STOP cuts it off
    // (it still fits on the 1 MB flash disk).
    constexpr int kBigSize = 900 * 1024;
    // The server takes at most 50000 bytes a second. 900*1024 = 921600 bytes then need about 18.4
    // s.
    BoardFtpServer server({QStringLiteral("--upload-limit"), QStringLiteral("50000")});
    if (!server.started())
        GTEST_SKIP() << server.error().toStdString();
    FtpCommandFixture fixture(server.port());
    fixture.writeConfigFiles();
    fixture.project.write(QStringLiteral("a_big.bin"), QByteArray(kBigSize, 'b'));
    fixture.open();
    QStringList lines;
    // Records every progress line for the checks after the run.
    QObject::connect(&fixture.progress, &ProgressModel::lineAdded, [&](const QString& line) { lines.append(line); });

    fixture.publisher.publishProject();
    ASSERT_TRUE(fixture.publisher.isRunning());
    const QString partial = server.rootFile(QStringLiteral("a_big.bin"));
    // Waits until the server holds some bytes, so STOP arrives in the middle of the upload.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(partial).size() > 0; }, 30000));
    // One connection to the server is open during the upload.
    EXPECT_EQ(openConnectionsTo(server.port()), 1);
    // STOP goes through the progress model, as the dialog's button would.
    fixture.progress.stop();

    EXPECT_EQ(fixture.waitForEnd(), kFtpStopped);
    EXPECT_LT(QFileInfo(partial).size(), kBigSize);
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Copying file [a_big.bin]: STOPPED. The server may keep a partly written copy of it.")));
    // config.txt had not gone up when STOP came and must not be reported as copied.
    EXPECT_FALSE(lines.contains(QStringLiteral("Copying file [config.txt]: OK")));
    // The last three lines are the stop notice and the closing of the connection, in this order.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QStringLiteral("Publishing stopped."), QStringLiteral("Closing connection..."),
                           QStringLiteral("Closed.\r\n")}));
    EXPECT_FALSE(fixture.operation.isBusy());
    // After STOP the dialog stays open but is no longer running, so the user can read its lines.
    EXPECT_TRUE(fixture.progress.keepOpen());
    EXPECT_FALSE(fixture.progress.isRunning());
    // No connection is left behind: closed before the run reported its end,
    // and the server sees the session end (once it has read what was sent).
    EXPECT_EQ(openConnectionsTo(server.port()), 0);
    EXPECT_TRUE(waitUntil([&] { return server.count(QStringLiteral("DISCONNECT")) == 1; }, 60000))
        << server.events().join(QLatin1Char(' ')).toStdString();

    // Ready for the next command.
    fixture.workspace.setSelectedNames({QStringLiteral("config.txt")});
    // The same fixture runs updateFiles with one selected file to a normal end after the stopped
    // run.
    fixture.publisher.updateFiles();
    EXPECT_EQ(fixture.waitForEnd(), kFtpRunDone);
    EXPECT_TRUE(QFileInfo::exists(server.rootFile(QStringLiteral("config.txt"))));
}
