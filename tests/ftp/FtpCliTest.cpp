// razoziraz-cli's FTP forms: publish --method ftp and update-files --ftp
// against the board-like server, with their exit status.
#include "tests/ftp/FtpProject.h"
#include "tests/ftp/FtpServers.h"
#include "tests/support/RunTool.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Outcome of one tool run: the exit code and stderr as text. -1 means the run left no exit code.
struct CliRun {
    int exitCode = -1;
    QString errors;
};

CliRun runCli(const QStringList& args)
{
    // A new empty configuration folder for each call. It is removed when runCli returns, after the
    // tool has finished.
    QTemporaryDir config;
    razo::test::ToolOptions options;
    options.environment = {{"XDG_CONFIG_HOME", QFile::encodeName(config.path())}};
    options.timeoutMs = 60000;
    const razo::test::ToolRun run = razo::test::runTool(QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"), args, options);
    // Only stderr is kept; the tests look for the tool's progress and error lines there.
    return {run.exitCode, QString::fromUtf8(run.error)};
}

// Host options for one server on 127.0.0.1. The password is a parameter so a test can pass a wrong
// one.
QStringList serverOptions(const BoardFtpServer& server, const char* password)
{
    return {QStringLiteral("--board"),    QStringLiteral("arm"),
            QStringLiteral("--host"),     QStringLiteral("127.0.0.1"),
            QStringLiteral("--ftp-port"), QString::number(server.port()),
            QStringLiteral("--login"),    QString::fromLatin1(BoardFtpServer::kUser),
            QStringLiteral("--password"), QString::fromLatin1(password)};
}

} // namespace

TEST(FtpCli, PublishAndUpdateFilesWithFtp)
{
    BoardFtpServer server;
    if (!server.started())
        GTEST_SKIP() << server.error().toStdString();
    // A stale file that publish must remove, which shows the drive is emptied before files go up.
    server.writeRootFile(QStringLiteral("old.txt"), "old");
    FtpProject project;
    for (const char* name : {"config.txt", "config1.txt", "password.txt", "config_ftp.txt"})
        project.write(QString::fromLatin1(name), "x\n");
    project.write(QStringLiteral("index.htm"), "<html>");

    const CliRun published = runCli(
        QStringList{QStringLiteral("publish"), project.path(), QStringLiteral("--method"), QStringLiteral("ftp")} +
        serverOptions(server, BoardFtpServer::kPassword));
    EXPECT_EQ(published.exitCode, 0) << published.errors.toStdString();
    // The per-file progress line appears on stderr.
    EXPECT_TRUE(published.errors.contains(QStringLiteral("Copying file [index.htm]: OK")));
    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("old.txt"))));
    EXPECT_TRUE(QFileInfo::exists(server.rootFile(QStringLiteral("config_ftp.txt"))));

    project.write(QStringLiteral("index.htm"), "<html>new");
    // The wrong password makes the login fail, so the run exits with 1 and its error description.
    const CliRun refused = runCli(QStringList{QStringLiteral("update-files"), project.path(),
                                              QStringLiteral("index.htm"), QStringLiteral("--ftp")} +
                                  serverOptions(server, "wrong"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(
        QStringLiteral("Error Description: The request to connect and log on to an FTP server failed.")))
        << refused.errors.toStdString();

    // The same update with the right password then replaces index.htm on the server with the new
    // content.
    const CliRun updated = runCli(QStringList{QStringLiteral("update-files"), project.path(),
                                              QStringLiteral("index.htm"), QStringLiteral("--ftp")} +
                                  serverOptions(server, BoardFtpServer::kPassword));
    EXPECT_EQ(updated.exitCode, 0) << updated.errors.toStdString();
    QFile index(server.rootFile(QStringLiteral("index.htm")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_EQ(index.readAll(), "<html>new");
}
