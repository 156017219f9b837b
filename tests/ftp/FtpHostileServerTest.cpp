// ProcessingFTPThread against a scripted server on loopback that lists
// names reaching outside its folder, listings without end, folders nested
// for ever, truncated or stalled uploads and a refusing greeting: nothing
// outside the login folder is touched, every run ends, and no failure is
// reported as success.
#include "publish/worker/ThreadMessage.h"
#include "tests/ftp/FtpProject.h"
#include "tests/ftp/FtpRunHarness.h"
#include "tests/ftp/FtpServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace razo;

namespace {

// One Unix-style LIST line for a regular file. The name goes in as it is, so cases can put
// slashes, backslashes and dots in it.
QString file(const QString& name, int size = 1)
{
    return QStringLiteral("-rw-r--r-- 1 owner group %1 Jan  1 12:00 %2\r\n").arg(size).arg(name);
}

// Same as `file` for a folder, whose size is 0.
QString folder(const QString& name)
{
    return QStringLiteral("drwxr-xr-x 2 owner group 0 Jan  1 12:00 %1\r\n").arg(name);
}

// The scenario goes to ScriptedFtpServer as compact JSON.
QByteArray json(const QJsonObject& scenario) { return QJsonDocument(scenario).toJson(QJsonDocument::Compact); }

// Whether `wanted` appear in `lines` in this order (other lines between).
bool inOrder(const QStringList& lines, const QStringList& wanted)
{
    // Each search starts just after the previous match, which enforces the order. Wanted {"A","B"}
    // in {"B","A","B"} finds A at 1 and then B at 2, so the result is true. In {"B","A"} no B
    // follows index 1, so the result is false.
    qsizetype at = 0;
    for (const QString& line : wanted) {
        at = lines.indexOf(line, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

// Credentials the job logs in with unless a case sets its own login or password.
constexpr char kUser[] = "admin";
constexpr char kPassword[] = "secret";

// The start of the connection-failure message; %PORT% is replaced with the server's port in the
// test body.
const QString kConnectFailed = QStringLiteral(
    "Failed to connect to FTP Server (127.0.0.1:%PORT%)\r\nError Description: ");

// One scenario. Cases use designated initializers, so each names only the fields that differ from
// these defaults.
struct HostileCase {
    const char* name;
    QJsonObject scenario = {};
    // Passed to ftpJob. The cases that expect "Erasing drive..." leave it true; the upload-only
    // cases set it false.
    bool wholeProject = true;
    FtpLimits limits = {};
    QString login = QString::fromLatin1(kUser);
    QString password = QString::fromLatin1(kPassword);
    // Lines that must come, in this order; %PORT% is the server's port.
    QStringList lines = {};
    // No line may start with these, and no command the server got may
    // match these patterns.
    QStringList absentLines = {};
    QStringList forbiddenCommands = {};
};

// gtest names a failing case by this instead of its bytes.
void PrintTo(const HostileCase& test, std::ostream* out) { *out << test.name; }

// Cuts transferBaseSeconds to 1, so the drip and stall cases reach their timeout quickly.
FtpLimits quickDeadline()
{
    FtpLimits limits;
    limits.transferBaseSeconds = 1;
    return limits;
}

// Log path of a folder `depth` levels deep, with each level named d: depth 2 gives \d\d.
// nestedPath(65) is one level past the 64-folder limit.
QString nestedPath(int depth) { return QStringLiteral("\\d").repeated(depth); }

// In the first two cases, every listed name holding a slash, a backslash or .. is refused, while
// old.txt and sub are still removed. The . and .. entries are passed over without a line. No DELE
// or RMD the server receives may contain .. or a backslash.
const HostileCase kCases[] = {
    {.name = "NamesThatClimbOutAreRefusedAndTheRestCleared",
     .scenario = {{"listings", QJsonObject{{"", file("../victim.txt") + file("../../outside/victim2.txt") +
                                                    file("sub/../../victim3.txt") + file("..\\victim.txt") +
                                                    folder(".") + folder("..") + file("old.txt") + folder("sub")},
                                           {"sub", file("x.txt") + file("../y.txt") + folder("../up")}}}},
     .lines = {"Erasing drive...", "Listed name [../victim.txt] in [\\] refused: it is not a plain name.",
               "Listed name [../../outside/victim2.txt] in [\\] refused: it is not a plain name.",
               "Listed name [sub/../../victim3.txt] in [\\] refused: it is not a plain name.",
               "Listed name [..\\victim.txt] in [\\] refused: it is not a plain name.", "Removing file [\\old.txt]: OK",
               "Removing file [\\sub\\x.txt]: OK",
               "Listed name [../y.txt] in [\\sub\\] refused: it is not a plain name.",
               "Listed name [../up] in [\\sub\\] refused: it is not a plain name.", "Remove directory [\\sub]: OK",
               "Copying file [index.htm]: OK"},
     .absentLines = {"Listed name [.]", "Listed name [..]"},
     .forbiddenCommands = {R"(^(DELE|RMD) .*(\.\.|\\))"}},
    {.name = "NamesThatClimbOutOfAnMlsdListing",
     .scenario = {{"mlsd", true},
                  {"listings", QJsonObject{{"", "type=cdir; .\r\ntype=pdir; ..\r\ntype=file;size=1; ../victim.txt\r\n"
                                                "type=dir; ..\\up\r\ntype=file;size=1; old.txt\r\n"}}}},
     .lines = {"Listed name [../victim.txt] in [\\] refused: it is not a plain name.",
               "Listed name [..\\up] in [\\] refused: it is not a plain name.", "Removing file [\\old.txt]: OK"},
     .forbiddenCommands = {R"(^(DELE|RMD) .*(\.\.|\\))"}},
    {.name = "AnEndlessListingEndsTheRun",
     .scenario = {{"listing", "endless"}},
     .lines = {"Erasing drive...", "Listing [\\] failed: it is longer than 16 MB. Publishing stopped.",
               "Closing connection...", "Closed.\r\n"},
     .absentLines = {"Copying project files"},
     .forbiddenCommands = {"^STOR", "^DELE"}},
    {.name = "FoldersNestedForEverEndTheRun",
     .scenario = {{"listing", "nested"}},
     .lines = {QStringLiteral("Folder [%1] is nested deeper than 64 folders. Publishing stopped.").arg(nestedPath(65)),
               "Closed.\r\n"},
     .absentLines = {"Remove directory", "Copying project files"},
     .forbiddenCommands = {"^RMD", "^STOR"}},
    {.name = "ADrippedListingTimesOut",
     .scenario = {{"listing", "drip"}},
     .limits = quickDeadline(),
     .lines = {"Listing [\\] failed: The request has timed out.", "Copying file [index.htm]: OK"}},
    {.name = "ATruncatedUploadFailsBySize",
     .scenario = {{"stor", "truncate"}},
     .wholeProject = false,
     .lines = {"Copying file [index.htm]: the server holds 100 of its 1000 bytes.", "Copying file [index.htm]: FAILED"},
     .absentLines = {"Copying file [index.htm]: OK"}},
    {.name = "ATruncatedUploadFailsByTheListingWhereSizeIsRefused",
     .scenario = {{"stor", "truncate"}, {"size", "refuse"}},
     .wholeProject = false,
     .lines = {"Copying file [index.htm]: the server holds 100 of its 1000 bytes.", "Copying file [index.htm]: FAILED"},
     .absentLines = {"Copying file [index.htm]: OK"}},
    {.name = "AStalledUploadTimesOutWithoutWaitingOnASilentServer",
     .scenario = {{"stor", "stall"}, {"quit", "silent"}},
     .wholeProject = false,
     .limits = quickDeadline(),
     .lines = {"Copying file [index.htm]: The request has timed out.", "Copying file [index.htm]: FAILED",
               "Closed.\r\n"}},
    {.name = "AGreetingOf421IsARefusal",
     .scenario = {{"greeting", "421 Too many connections, try later"}},
     .lines = {kConnectFailed + "The attempt to connect to the server failed."}},
    {.name = "ALineBreakInTheLoginIsRefusedBeforeConnecting",
     .scenario = {},
     .login = "admin\r\nDELE injected1",
     .lines = {kConnectFailed +
               "The request to connect and log on to an FTP server could not be completed because the supplied "
               "user name is incorrect."},
     .forbiddenCommands = {"^CONNECT$"}},
    {.name = "AControlCharacterInThePasswordIsRefusedBeforeConnecting",
     .scenario = {},
     .password = "secret\nDELE injected1",
     .lines = {kConnectFailed +
               "The request to connect and log on to an FTP server could not be completed because the supplied "
               "password is incorrect."},
     .forbiddenCommands = {"^CONNECT$"}},
};

} // namespace

// Runs the test below once for each entry of kCases.
class HostileServer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileServer, TouchesNothingOutsideAndReportsTheFailure)
{
    const HostileCase& test = GetParam();
    // Each case gets its own server, scripted by its scenario.
    ScriptedFtpServer server(json(test.scenario));
    if (!server.started())
        GTEST_SKIP() << "FTP server: " << server.error().toStdString();
    FtpProject project;
    // 1000 bytes, so the truncate scenario can leave 100 of the 1000 on the server.
    project.write(QStringLiteral("index.htm"), QByteArray(1000, 'i'));

    FtpJob job = ftpJob(server.port(), kUser, kPassword, project.path(), test.wholeProject);
    // Set after ftpJob, so the injection cases can put line breaks in the login or password.
    job.server.login = test.login;
    job.server.password = test.password;
    job.selectedNames = {QStringLiteral("index.htm")};
    job.limits = test.limits;
    FtpRunHarness harness;
    // -100 means the harness stopped waiting before the run ended.
    EXPECT_NE(harness.run(job), -100) << "the run did not end";

    const QString dump = harness.lines.join(QLatin1Char('|'));
    QStringList wanted = test.lines;
    // Puts the real port into the expected lines, which is needed for the connect-failure message.
    wanted.replaceInStrings(QStringLiteral("%PORT%"), QString::number(server.port()));
    EXPECT_TRUE(inOrder(harness.lines, wanted)) << dump.toStdString();
    // Checks each forbidden prefix against every line the run printed.
    for (const QString& prefix : test.absentLines)
        for (const QString& line : harness.lines)
            EXPECT_FALSE(line.startsWith(prefix)) << line.toStdString();
    const QStringList commands = server.events();
    // Each pattern is compiled once and matched against every event the server logged. "^CONNECT$"
    // forbids any connection at all.
    for (const QString& pattern : test.forbiddenCommands) {
        const QRegularExpression forbidden(pattern);
        for (const QString& command : commands)
            EXPECT_FALSE(forbidden.match(command).hasMatch()) << command.toStdString();
    }
    // Every case here is a failure the user must see.
    EXPECT_TRUE(harness.reports.contains(ID_THREAD_ERROR)) << dump.toStdString();
    EXPECT_EQ(harness.reports.value(harness.reports.size() - 1), ID_THREAD_END);
}

// Each instance is named after its case, so a failure shows the case name.
INSTANTIATE_TEST_SUITE_P(Cases, HostileServer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// STOP while the server takes the upload's data connection and then neither
// reads nor answers, not even QUIT: the run ends at once. A small file sits
// in the socket buffers (curl waits for the 226), a big one does not.
TEST(StopOnASilentServer, EndsTheRunWithoutWaitingForTheServer)
{
    // The trace records which size was running when an expectation fails.
    for (const int size : {1000, 16 * 1024 * 1024}) {
        SCOPED_TRACE(size);
        ScriptedFtpServer server(json({{"stor", "stall"}, {"quit", "silent"}}));
        // GTEST_SKIP here ends the whole test, including the remaining sizes.
        if (!server.started())
            GTEST_SKIP() << "FTP server: " << server.error().toStdString();
        FtpProject project;
        project.write(QStringLiteral("big.bin"), QByteArray(size, 'b'));
        FtpJob job = ftpJob(server.port(), kUser, kPassword, project.path(), false);
        job.selectedNames = {QStringLiteral("big.bin")};

        // STOP a moment after the upload began, when it has stalled.
        QElapsedTimer sinceStor;
        FtpRunHarness harness;
        // The harness polls this predicate and presses STOP once it returns true. That happens 500
        // ms after the server first logged STOR big.bin.
        const int exitCode = harness.run(job, [&] {
            if (!sinceStor.isValid() && server.events().contains(QStringLiteral("STOR big.bin")))
                sinceStor.start();
            return sinceStor.isValid() && sinceStor.elapsed() > 500;
        });
        // The run must end as stopped even though the server never answers QUIT.
        EXPECT_EQ(exitCode, kFtpStopped);
        EXPECT_TRUE(
            inOrder(harness.lines, {"Copying file [big.bin]: STOPPED. The server may keep a partly written copy of it.",
                                    "Publishing stopped.", "Closed.\r\n"}))
            << harness.lines.join(QLatin1Char('|')).toStdString();
    }
}

// Only regular files go up: a FIFO must not block the run and a link to a
// device must not upload for ever; a link to a regular file is fine.
TEST(SpecialFiles, AreSkippedWithALineInBothModes)
{
    // Both modes, publish of the whole project and upload of the selected names, must skip the
    // same files.
    for (const bool wholeProject : {true, false}) {
        SCOPED_TRACE(wholeProject);
        ScriptedFtpServer server(json({}));
        if (!server.started())
            GTEST_SKIP() << "FTP server: " << server.error().toStdString();
        FtpProject project;
        project.write(QStringLiteral("a.htm"), "alpha");
        const QByteArray root = QFile::encodeName(project.path());
        // A named pipe; opening it to read would wait for a writer.
        ASSERT_EQ(::mkfifo((root + "/fifo.htm").constData(), 0600), 0);
        // A link to /dev/zero, which yields bytes without end.
        ASSERT_EQ(::symlink("/dev/zero", (root + "/zero.htm").constData()), 0);
        // A relative link resolves inside the project folder to a.htm, a regular file, so it is
        // uploaded.
        ASSERT_EQ(::symlink("a.htm", (root + "/link.htm").constData()), 0);
        FtpJob job = ftpJob(server.port(), kUser, kPassword, project.path(), wholeProject);
        job.selectedNames = {QStringLiteral("fifo.htm"), QStringLiteral("zero.htm"), QStringLiteral("link.htm")};

        FtpRunHarness harness;
        // The skipped files do not fail the run, which still ends as done.
        EXPECT_EQ(harness.run(job), kFtpRunDone);
        const QStringList lines = harness.lines;
        EXPECT_TRUE(lines.contains(QStringLiteral("fifo.htm is skipped: it is a named pipe, not a regular file.")));
        EXPECT_TRUE(lines.contains(QStringLiteral("zero.htm is skipped: it is a device, not a regular file.")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Copying file [link.htm]: OK")));
        const QStringList commands = server.events();
        // Only the link to the regular file reaches the server as a STOR.
        EXPECT_TRUE(commands.contains(QStringLiteral("STOR link.htm")));
        EXPECT_FALSE(commands.contains(QStringLiteral("STOR fifo.htm")));
        EXPECT_FALSE(commands.contains(QStringLiteral("STOR zero.htm")));
    }
}
