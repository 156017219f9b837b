// razoziraz-cli FTP commands with two hosts: one FTP session per host, each
// host holding its copy, each board named in the summary. The two hosts are
// two servers with their own folders on one port, one on 127.0.0.1 and one
// on 127.0.0.2 (the whole 127/8 is loopback).
#include "tests/ftp/FtpProject.h"
#include "tests/ftp/FtpServers.h"
#include "tests/support/RunTool.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture. The first server starts as soon as the fixture is built. The
// second starts only when a test calls startSecond, so each test can pass its own options.
// `config` becomes XDG_CONFIG_HOME for every tool run.
class TwoHosts : public testing::Test {
protected:
    void SetUp() override
    {
        // If the first server cannot start, the test is skipped rather than failed, and the
        // server's error is given as the reason.
        if (!first.started())
            GTEST_SKIP() << first.error().toStdString();
    }

    // Starts the second host with `options` (after the first, on its port).
    bool startSecond(const QStringList& options = {})
    {
        second = std::make_unique<BoardFtpServer>(QStringList{QStringLiteral("--address"), QStringLiteral("127.0.0.2"),
                                                              QStringLiteral("--port"), QString::number(first.port())} +
                                                  options);
        // The caller asserts on this result. If it is false, `second` still points to the server,
        // so its error() can be printed.
        return second->started();
    }

    razo::test::ToolRun run(const QStringList& command)
    {
        razo::test::ToolOptions options;
        // The tool's configuration folder is the fixture's empty temporary folder, so settings
        // saved outside the test cannot change the run.
        options.environment = {{"XDG_CONFIG_HOME", QFile::encodeName(config.path())}};
        options.timeoutMs = 60000;
        // Both hosts share one comma-separated --host value. The rest is one board type, port,
        // login and password, and it holds for both servers.
        const QStringList hosts{QStringLiteral("--board"),    QStringLiteral("arm"),
                                QStringLiteral("--host"),     QStringLiteral("127.0.0.1,127.0.0.2"),
                                QStringLiteral("--ftp-port"), QString::number(first.port()),
                                QStringLiteral("--login"),    QString::fromLatin1(BoardFtpServer::kUser),
                                QStringLiteral("--password"), QString::fromLatin1(BoardFtpServer::kPassword)};
        return razo::test::runTool(QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"), command + hosts, options);
    }

    static std::string all(const razo::test::ToolRun& run)
    {
        // Joins stdout and stderr with a marker line, so a failed expectation prints both streams.
        return (run.output + "\n---\n" + run.error).toStdString();
    }
    // The summary row of `host` starts with `result`.
    static bool rowSays(const razo::test::ToolRun& run, const QString& host, const QString& result)
    {
        return QString::fromUtf8(run.output)
            .contains(
                QRegularExpression(QStringLiteral("\n%1 +- +%2")
                                       .arg(QRegularExpression::escape(host), QRegularExpression::escape(result))));
    }

    BoardFtpServer first;
    std::unique_ptr<BoardFtpServer> second;
    FtpProject project;
    QTemporaryDir config;
};

} // namespace

TEST_F(TwoHosts, UpdateFilesGivesEveryHostItsOwnSession)
{
    ASSERT_TRUE(startSecond()) << second->error().toStdString();
    project.write(QStringLiteral("index.htm"), "<html>both");
    const auto result = run(
        {QStringLiteral("update-files"), project.path(), QStringLiteral("index.htm"), QStringLiteral("--ftp")});
    EXPECT_EQ(result.exitCode, 0) << all(result);
    // Each server must have seen exactly one connection and one STOR of index.htm. Each must also
    // hold the same bytes as the project file.
    for (const BoardFtpServer* server : {&first, second.get()}) {
        EXPECT_EQ(server->count(QStringLiteral("CONNECT")), 1) << server->events().join('\n').toStdString();
        EXPECT_EQ(server->count(QStringLiteral("STOR index.htm")), 1) << server->events().join('\n').toStdString();
        QFile copy(server->rootFile(QStringLiteral("index.htm")));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << all(result);
        EXPECT_EQ(copy.readAll(), QByteArray("<html>both"));
    }
    EXPECT_TRUE(rowSays(result, QStringLiteral("127.0.0.1"), QStringLiteral("ok "))) << all(result);
    EXPECT_TRUE(rowSays(result, QStringLiteral("127.0.0.2"), QStringLiteral("ok "))) << all(result);
    // Lines on stderr carry a host prefix; this checks the prefix for the second host.
    EXPECT_TRUE(QString::fromUtf8(result.error).contains("127.0.0.2: ")) << all(result);
}

TEST_F(TwoHosts, PublishEmptiesAndFillsEveryHost)
{
    ASSERT_TRUE(startSecond()) << second->error().toStdString();
    // A stale file on each server. It must be gone after publish, which shows that each host's
    // drive was emptied before the upload.
    for (BoardFtpServer* server : {&first, second.get()})
        server->writeRootFile(QStringLiteral("old.txt"), "old");
    // All four configuration files are present, so publish has no unselected configuration file to
    // ask about.
    for (const char* name : {"config.txt", "config1.txt", "password.txt", "config_ftp.txt"})
        project.write(QString::fromLatin1(name), "x\n");
    project.write(QStringLiteral("index.htm"), "<html>");
    const auto result = run({QStringLiteral("publish"), project.path(), QStringLiteral("--method"),
                             QStringLiteral("ftp"), QStringLiteral("--yes")});
    EXPECT_EQ(result.exitCode, 0) << all(result);
    for (const BoardFtpServer* server : {&first, second.get()}) {
        EXPECT_FALSE(QFileInfo::exists(server->rootFile(QStringLiteral("old.txt")))) << all(result);
        EXPECT_TRUE(QFileInfo::exists(server->rootFile(QStringLiteral("index.htm")))) << all(result);
        // config_ftp.txt must reach both hosts along with the page.
        EXPECT_TRUE(QFileInfo::exists(server->rootFile(QStringLiteral("config_ftp.txt")))) << all(result);
    }
    EXPECT_TRUE(rowSays(result, QStringLiteral("127.0.0.1"), QStringLiteral("ok "))) << all(result);
    EXPECT_TRUE(rowSays(result, QStringLiteral("127.0.0.2"), QStringLiteral("ok "))) << all(result);
}

TEST_F(TwoHosts, AFailingHostIsNamedWithItsFailureAndTheOtherCompletes)
{
    // The second server refuses only the STOR of index.htm. The same upload then fails on that
    // host and succeeds on the first.
    ASSERT_TRUE(startSecond({QStringLiteral("--refuse-stor"), QStringLiteral("index.htm")}))
        << second->error().toStdString();
    project.write(QStringLiteral("index.htm"), "<html>one");
    const auto result = run(
        {QStringLiteral("update-files"), project.path(), QStringLiteral("index.htm"), QStringLiteral("--ftp")});
    // One failing host makes the whole run exit with 1, even though the other host finished.
    EXPECT_EQ(result.exitCode, 1) << all(result);
    // The first host still got its copy despite the other's failure.
    EXPECT_TRUE(QFileInfo::exists(first.rootFile(QStringLiteral("index.htm")))) << all(result);
    EXPECT_TRUE(rowSays(result, QStringLiteral("127.0.0.1"), QStringLiteral("ok "))) << all(result);
    // The failure itself, not the session's closing lines after it.
    EXPECT_TRUE(rowSays(result, QStringLiteral("127.0.0.2"), QStringLiteral("Copying file [index.htm]")))
        << all(result);
    // The closing message on stderr names the host that failed.
    EXPECT_TRUE(QString::fromUtf8(result.error).contains("did not succeed: 127.0.0.2")) << all(result);
}
