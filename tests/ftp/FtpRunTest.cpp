// ProcessingFTPThread against the board-like FTP server on loopback: the
// lines of a run in order, what is left on the server, and the reports.
#include "platform/ErrorDescription.h"
#include "publish/worker/ThreadMessage.h"
#include "tests/ftp/FtpProject.h"
#include "tests/ftp/FtpRunHarness.h"
#include "tests/ftp/FtpServers.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace razo;

namespace {

// A missing or unreadable file reads as an empty array, so comparing it with expected content
// simply fails.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Skips, rather than fails, a test whose server could not start (for example when there is no
// python3), printing the server's error; it ends the test body, so it comes before any use of the
// server.
#define START_SERVER(server) \
    if (!(server).started()) \
    GTEST_SKIP() << "FTP server: " << (server).error().toStdString()

// The two lines a run reports after copying a file that is hidden locally; the expected lists
// splice them in right after that file's copy line.
const QStringList kHideLines = {QStringLiteral("Set HIDDEN attribute..."), QStringLiteral("Attribute HIDDEN was set.")};

} // namespace

// The parameter is true when the server is started with --no-mlsd, so the run must read the remote
// folder through LIST.
class WholeProjectRun : public ::testing::TestWithParam<bool> {};

// The remote root holds a file, a folder with a file and a dot-folder; with
// MLSD and with LIST the same lines come, in the same order.
TEST_P(WholeProjectRun, ClearsTheRootThenUploadsTheProjectRootFiles)
{
    const bool listOnly = GetParam();
    BoardFtpServer server(listOnly ? QStringList{QStringLiteral("--no-mlsd")} : QStringList{});
    START_SERVER(server);
    // Three kinds of remote entry: a plain file and a folder with a file, both erased, and a
    // dot-folder, which the erase leaves alone without a line.
    server.writeRootFile(QStringLiteral("old.txt"), "old");
    server.writeRootFile(QStringLiteral("sub/x.txt"), "x");
    server.writeRootFile(QStringLiteral(".keep/k.txt"), "k");
    FtpProject project;
    ASSERT_TRUE(project.writeStandard());

    FtpRunHarness harness;
    const int exitCode = harness.run(
        ftpJob(server.port(), BoardFtpServer::kUser, BoardFtpServer::kPassword, project.path(), true));

    EXPECT_EQ(exitCode, kFtpRunDone);
    // No line names .keep or img: the dot-folder is passed over and the project's sub-folder is
    // not uploaded; sub is removed only after the file inside it.
    const QStringList expected = QStringList{QStringLiteral("Connecting to FTP Server at 127.0.0.1"),
                                             QStringLiteral("Connected."),
                                             QStringLiteral("Erasing drive..."),
                                             QStringLiteral("Removing file [\\old.txt]: OK"),
                                             QStringLiteral("Removing file [\\sub\\x.txt]: OK"),
                                             QStringLiteral("Remove directory [\\sub]: OK"),
                                             QStringLiteral("Copying project files to FTP destination disk..."),
                                             QStringLiteral("Copying file [a.txt]: OK"),
                                             QStringLiteral("Copying file [b.htm]: OK"),
                                             QStringLiteral("Copying file [h.txt]: OK")} +
                                 kHideLines +
                                 QStringList{QStringLiteral("Closing connection..."), QStringLiteral("Closed.\r\n")};
    EXPECT_EQ(harness.lines, expected);
    // One start, one status report per expected line and one end, so there is no error report and
    // no line outside the list.
    EXPECT_EQ(harness.reports, (QList<int>{ID_THREAD_START} + QList<int>(expected.size(), ID_THREAD_STATUS) +
                                QList<int>{ID_THREAD_END}));

    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("old.txt"))));
    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("sub"))));
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral(".keep/k.txt"))), "k");
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("a.txt"))), "alpha");
    // Compared byte for byte, so any change to the line ends or the zero byte on the way fails
    // here.
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("b.htm"))), FtpProject::binaryBytes());
    // Neither the folder nor its file, flattened into the root, reaches the server.
    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("img"))));
    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("logo.gif"))));
    // Only h.txt was marked hidden on the server; a.txt and b.htm were not.
    EXPECT_EQ(server.hidden(), QStringList{QStringLiteral("h.txt")});

    // One session for the whole run, closed before the run reported its end.
    ASSERT_TRUE(waitUntil([&] { return server.count(QStringLiteral("DISCONNECT")) > 0; }, 10000));
    EXPECT_EQ(server.count(QStringLiteral("CONNECT")), 1);
    EXPECT_EQ(server.count(QStringLiteral("DISCONNECT")), 1);
    // After the end report the operation is no longer busy, and a run without an error does not
    // keep the progress dialog open.
    EXPECT_FALSE(harness.operation.isBusy());
    EXPECT_FALSE(harness.progress.keepOpen());
}

// Names the two instances Mlsd (parameter false) and List (parameter true).
INSTANTIATE_TEST_SUITE_P(Listing, WholeProjectRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "List" : "Mlsd"; });

TEST(SelectedFilesRun, UploadsTheSelectionOnlyAndSkipsAFolderWithoutALine)
{
    BoardFtpServer server;
    START_SERVER(server);
    server.writeRootFile(QStringLiteral("old.txt"), "old");
    FtpProject project;
    ASSERT_TRUE(project.writeStandard());

    FtpJob job = ftpJob(server.port(), BoardFtpServer::kUser, BoardFtpServer::kPassword, project.path(), false);
    // A name that needs quoting in a URL goes up as it is.
    project.write(QStringLiteral("odd name #1%.txt"), "odd");
    job.selectedNames = {QStringLiteral("h.txt"), QStringLiteral("img"), QStringLiteral("a.txt"),
                         QStringLiteral("odd name #1%.txt")};
    FtpRunHarness harness;
    EXPECT_EQ(harness.run(job), kFtpRunDone);

    const QStringList expected = QStringList{QStringLiteral("Connecting to FTP Server at 127.0.0.1"),
                                             QStringLiteral("Connected."), QStringLiteral("Copying file [h.txt]: OK")} +
                                 kHideLines +
                                 QStringList{QStringLiteral("Copying file [a.txt]: OK"),
                                             QStringLiteral("Copying file [odd name #1%.txt]: OK"),
                                             QStringLiteral("Closing connection..."), QStringLiteral("Closed.\r\n")};
    EXPECT_EQ(harness.lines, expected);
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("old.txt"))), "old");
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("a.txt"))), "alpha");
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("odd name #1%.txt"))), "odd");
    // The folder in the selection is skipped without counting as an error.
    EXPECT_FALSE(harness.reports.contains(ID_THREAD_ERROR));
}

TEST(HiddenFile, ARefusedHideShowsTheServersReplyAndIsNoFailure)
{
    // The board server answers SITE HIDE with a refusal carrying this text; the expected line
    // below shows the reply as code and text.
    BoardFtpServer server({QStringLiteral("--refuse-hide"), QStringLiteral("Hidden files are not supported")});
    START_SERVER(server);
    FtpProject project;
    ASSERT_TRUE(project.writeStandard());
    FtpJob job = ftpJob(server.port(), BoardFtpServer::kUser, BoardFtpServer::kPassword, project.path(), false);
    job.selectedNames = {QStringLiteral("h.txt")};

    FtpRunHarness harness;
    EXPECT_EQ(harness.run(job), kFtpRunDone);
    EXPECT_TRUE(harness.lines.contains(QStringLiteral(
        "Attribute HIDDEN was not set (550 Hidden files are not supported).\r\nFile will be visible to web server users.")))
        << harness.lines.join(QLatin1Char('|')).toStdString();
    // The refusal is reported as a status line, not as an error report, and nothing is recorded as
    // hidden.
    EXPECT_FALSE(harness.reports.contains(ID_THREAD_ERROR));
    EXPECT_TRUE(server.hidden().isEmpty());
}

TEST(UploadFailure, OneRefusedFileAmongManyKeepsTheDialogOpenAndTheOthersGo)
{
    // The server refuses the upload of b.htm only; the project gets c.txt too, so a file follows
    // the refused one.
    BoardFtpServer server({QStringLiteral("--refuse-stor"), QStringLiteral("b.htm")});
    START_SERVER(server);
    FtpProject project;
    ASSERT_TRUE(project.writeStandard());
    project.write(QStringLiteral("c.txt"), "gamma");

    FtpRunHarness harness;
    // Asked to close when finished, the dialog must still stay open because the run had an error.
    harness.progress.setCloseWhenFinished(true);
    EXPECT_EQ(
        harness.run(ftpJob(server.port(), BoardFtpServer::kUser, BoardFtpServer::kPassword, project.path(), true)),
        kFtpRunDone);
    const qsizetype failed = harness.lines.indexOf(QStringLiteral("Copying file [b.htm]: FAILED"));
    ASSERT_GE(failed, 0) << harness.lines.join(QLatin1Char('|')).toStdString();
    // value() gives an empty string out of range, so a failure at either end of the list fails the
    // comparison instead of reading past it.
    EXPECT_EQ(harness.lines.value(failed - 1), QStringLiteral("Copying file [a.txt]: OK"));
    EXPECT_EQ(harness.lines.value(failed + 1), QStringLiteral("Copying file [c.txt]: OK"));
    EXPECT_EQ(harness.lines.last(), QStringLiteral("Closed.\r\n"));
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("c.txt"))), "gamma");
    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("b.htm"))));
    EXPECT_TRUE(harness.reports.contains(ID_THREAD_ERROR));
    EXPECT_EQ(harness.reports.last(), ID_THREAD_END);
    // Kept open after the end.
    EXPECT_TRUE(harness.progress.keepOpen());
    EXPECT_TRUE(harness.progress.isVisible());
    EXPECT_FALSE(harness.progress.isRunning());
}

// name becomes the instance name, host replaces the job's host, serverUp false points the job at a
// port nothing listens on, and code is the error whose description the failure line must carry.
struct ConnectCase {
    const char* name;
    QString host;
    bool serverUp;
    const char* password;
    int code;
};

class ConnectFailure : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectFailure, ShowsTheReasonAndTouchesNothing)
{
    const ConnectCase& test = GetParam();
    BoardFtpServer server;
    START_SERVER(server);
    server.writeRootFile(QStringLiteral("old.txt"), "old");
    FtpProject project;
    ASSERT_TRUE(project.writeStandard());

    FtpJob job = ftpJob(test.serverUp ? server.port() : freeLoopbackPort(), BoardFtpServer::kUser, test.password,
                        project.path(), true);
    job.server.host = test.host;
    FtpRunHarness harness;
    EXPECT_EQ(harness.run(job), kFtpNoConnection);

    // The port is the job's own, which in ServerDown is the free port rather than the server's.
    const QString failure = QStringLiteral("Failed to connect to FTP Server (%1:%2)\r\nError Description: %3")
                                .arg(test.host)
                                .arg(job.server.port)
                                .arg(GetErrorDescription(test.code));
    EXPECT_EQ(harness.lines, (QStringList{QStringLiteral("Connecting to FTP Server at ") + test.host, failure}));
    // Only the last two reports are checked: an error report followed by the end.
    EXPECT_EQ(harness.reports.mid(harness.reports.size() - 2), (QList<int>{ID_THREAD_ERROR, ID_THREAD_END}));
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("old.txt"))), "old");
    EXPECT_TRUE(harness.progress.keepOpen());
}

// board.invalid can never resolve; the last host holds a path and an @, and must fail as an
// unresolvable name rather than reach 127.0.0.1.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectFailure,
                         ::testing::Values(ConnectCase{"ServerDown", QStringLiteral("127.0.0.1"), false,
                                                       BoardFtpServer::kPassword, kNetCannotConnect},
                                           ConnectCase{"NameNotResolvable", QStringLiteral("board.invalid"), true,
                                                       BoardFtpServer::kPassword, kNetNameNotResolved},
                                           ConnectCase{"WrongPassword", QStringLiteral("127.0.0.1"), true, "wrong",
                                                       kNetLoginFailure},
                                           ConnectCase{"HostThatIsNoName", QStringLiteral("127.0.0.1/../x@y"), true,
                                                       BoardFtpServer::kPassword, kNetNameNotResolved}),
                         [](const auto& info) { return info.param.name; });

// ftpServerAddress takes the ip: line of config.txt in the project folder only when
// useIpFromProject is set; a missing file or a file without that line falls back to
// job.server.host.
TEST(ServerAddress, UseIpFromProjectTakesTheIpLineAndFallsBackToTheHost)
{
    FtpProject project;
    FtpJob job;
    job.server.host = QStringLiteral("192.168.0.10");
    job.projectFolder = project.path();
    EXPECT_EQ(ftpServerAddress(job), QStringLiteral("192.168.0.10"));
    job.useIpFromProject = true;
    EXPECT_EQ(ftpServerAddress(job), QStringLiteral("192.168.0.10")) << "no config.txt";
    // write opens the file for writing only, which replaces its content, so each step sees only
    // what it just wrote.
    project.write(QStringLiteral("config.txt"), "slide:0\n");
    EXPECT_EQ(ftpServerAddress(job), QStringLiteral("192.168.0.10")) << "no ip line";
    project.write(QStringLiteral("config.txt"), "ip:10.1.2.3\nslide:0\n");
    EXPECT_EQ(ftpServerAddress(job), QStringLiteral("10.1.2.3"));
    job.useIpFromProject = false;
    EXPECT_EQ(ftpServerAddress(job), QStringLiteral("192.168.0.10"));
}

TEST(ServerAddress, ARunConnectsToTheProjectsIpInsteadOfAnUnreachableHost)
{
    BoardFtpServer server;
    START_SERVER(server);
    FtpProject project;
    project.write(QStringLiteral("config.txt"), "ip:127.0.0.1\n");
    FtpJob job = ftpJob(server.port(), BoardFtpServer::kUser, BoardFtpServer::kPassword, project.path(), false);
    job.server.host = QStringLiteral("board.invalid");
    job.useIpFromProject = true;
    job.selectedNames = {QStringLiteral("config.txt")};
    FtpRunHarness harness;
    EXPECT_EQ(harness.run(job), kFtpRunDone);
    EXPECT_EQ(harness.lines.value(0), QStringLiteral("Connecting to FTP Server at 127.0.0.1"));
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("config.txt"))), "ip:127.0.0.1\n");
}

// A local name with a line break must not smuggle a second command onto the
// control connection.
TEST(UnsafeNames, ALineBreakInANameFailsThatFileOnly)
{
    BoardFtpServer server;
    START_SERVER(server);
    server.writeRootFile(QStringLiteral("keep.txt"), "keep");
    FtpProject project;
    // A carriage return and line feed followed by a delete command for a file the server holds.
    const QString evil = QStringLiteral("x\r\nDELE keep.txt");
    project.write(evil, "evil");
    // Marks the file hidden locally, so the run would also try to hide it; false is the result
    // writeStandard counts as success too.
    ASSERT_FALSE(setHiddenOnly(project.path() + QLatin1Char('/') + evil));
    project.write(QStringLiteral("a.txt"), "alpha");

    FtpJob job = ftpJob(server.port(), BoardFtpServer::kUser, BoardFtpServer::kPassword, project.path(), false);
    // The bad name comes first, so a.txt shows that the run goes on after it.
    job.selectedNames = {evil, QStringLiteral("a.txt")};
    FtpRunHarness harness;
    EXPECT_EQ(harness.run(job), kFtpRunDone);
    EXPECT_TRUE(harness.lines.contains(QStringLiteral("Copying file [%1]: FAILED").arg(evil)));
    EXPECT_TRUE(harness.lines.contains(QStringLiteral("Copying file [a.txt]: OK")));
    // keep.txt still holds its content, so no delete command reached the server, and no hide was
    // recorded for the bad name.
    EXPECT_EQ(readFile(server.rootFile(QStringLiteral("keep.txt"))), "keep");
    EXPECT_TRUE(server.hidden().isEmpty());
    EXPECT_TRUE(harness.reports.contains(ID_THREAD_ERROR));
}
