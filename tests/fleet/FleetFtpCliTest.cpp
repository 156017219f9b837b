// razoziraz-cli update-files --ftp with two hosts: one FTP session per host,
// each host holding its copy, each board named in the summary.
#include "tests/ftp/FtpProject.h"
#include "tests/ftp/FtpServers.h"
#include "tests/support/RunTool.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FleetFtpCli, EveryHostGetsItsOwnSession)
{
    // Two boards: two servers with their own folders on one port, one on
    // 127.0.0.1 and one on 127.0.0.2 (the whole 127/8 is loopback).
    BoardFtpServer first;
    if (!first.started())
        GTEST_SKIP() << first.error().toStdString();
    BoardFtpServer second({QStringLiteral("--address"), QStringLiteral("127.0.0.2"), QStringLiteral("--port"),
                           QString::number(first.port())});
    if (!second.started())
        GTEST_SKIP() << second.error().toStdString();
    FtpProject project;
    project.write(QStringLiteral("index.htm"), "<html>both");

    QTemporaryDir config;
    razo::test::ToolOptions options;
    options.environment = {{"XDG_CONFIG_HOME", QFile::encodeName(config.path())}};
    options.timeoutMs = 60000;
    const razo::test::ToolRun run = razo::test::runTool(
        QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"),
        {QStringLiteral("update-files"), project.path(), QStringLiteral("index.htm"), QStringLiteral("--ftp"),
         QStringLiteral("--board"), QStringLiteral("arm"), QStringLiteral("--host"),
         QStringLiteral("127.0.0.1,127.0.0.2"), QStringLiteral("--ftp-port"), QString::number(first.port()),
         QStringLiteral("--login"), QString::fromLatin1(BoardFtpServer::kUser), QStringLiteral("--password"),
         QString::fromLatin1(BoardFtpServer::kPassword)},
        options);
    const std::string all = (run.output + "\n---\n" + run.error).toStdString();
    EXPECT_EQ(run.exitCode, 0) << all;
    for (const BoardFtpServer* server : {&first, &second}) {
        EXPECT_EQ(server->count(QStringLiteral("CONNECT")), 1) << server->events().join('\n').toStdString();
        EXPECT_EQ(server->count(QStringLiteral("STOR index.htm")), 1) << server->events().join('\n').toStdString();
        QFile copy(server->rootFile(QStringLiteral("index.htm")));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << all;
        EXPECT_EQ(copy.readAll(), QByteArray("<html>both"));
    }
    const QString out = QString::fromUtf8(run.output);
    EXPECT_TRUE(out.contains(QRegularExpression("\n127\\.0\\.0\\.1 +- +ok "))) << all;
    EXPECT_TRUE(out.contains(QRegularExpression("\n127\\.0\\.0\\.2 +- +ok "))) << all;
    EXPECT_TRUE(QString::fromUtf8(run.error).contains("127.0.0.2: ")) << all;
}

TEST(FleetFtpCli, AFailingHostIsNamedWithItsFailureAndTheOtherCompletes)
{
    BoardFtpServer first;
    if (!first.started())
        GTEST_SKIP() << first.error().toStdString();
    BoardFtpServer second({QStringLiteral("--address"), QStringLiteral("127.0.0.2"), QStringLiteral("--port"),
                           QString::number(first.port()), QStringLiteral("--refuse-stor"),
                           QStringLiteral("index.htm")});
    if (!second.started())
        GTEST_SKIP() << second.error().toStdString();
    FtpProject project;
    project.write(QStringLiteral("index.htm"), "<html>one");

    QTemporaryDir config;
    razo::test::ToolOptions options;
    options.environment = {{"XDG_CONFIG_HOME", QFile::encodeName(config.path())}};
    options.timeoutMs = 60000;
    const razo::test::ToolRun run = razo::test::runTool(
        QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"),
        {QStringLiteral("update-files"), project.path(), QStringLiteral("index.htm"), QStringLiteral("--ftp"),
         QStringLiteral("--board"), QStringLiteral("arm"), QStringLiteral("--host"),
         QStringLiteral("127.0.0.1,127.0.0.2"), QStringLiteral("--ftp-port"), QString::number(first.port()),
         QStringLiteral("--login"), QString::fromLatin1(BoardFtpServer::kUser), QStringLiteral("--password"),
         QString::fromLatin1(BoardFtpServer::kPassword)},
        options);
    const std::string all = (run.output + "\n---\n" + run.error).toStdString();
    EXPECT_EQ(run.exitCode, 1) << all;
    EXPECT_TRUE(QFileInfo::exists(first.rootFile(QStringLiteral("index.htm")))) << all;
    const QString out = QString::fromUtf8(run.output);
    EXPECT_TRUE(out.contains(QRegularExpression("\n127\\.0\\.0\\.1 +- +ok "))) << all;
    // The failure itself, not the session's closing lines after it.
    EXPECT_TRUE(out.contains(QRegularExpression("\n127\\.0\\.0\\.2 +- +Copying file \\[index\\.htm\\]"))) << all;
    EXPECT_TRUE(QString::fromUtf8(run.error).contains("did not succeed: 127.0.0.2")) << all;
}
