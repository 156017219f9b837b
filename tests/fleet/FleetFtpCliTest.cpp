// razoziraz-cli update-files --ftp with two hosts: one FTP session per host,
// each board named in the summary. Both names lead to the one loopback
// server, which counts the sessions.
#include "tests/ftp/FtpProject.h"
#include "tests/ftp/FtpServers.h"
#include "tests/support/RunTool.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FleetFtpCli, EveryHostGetsItsOwnSession)
{
    BoardFtpServer server;
    if (!server.started())
        GTEST_SKIP() << server.error().toStdString();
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
         QStringLiteral("127.0.0.1,localhost"), QStringLiteral("--ftp-port"), QString::number(server.port()),
         QStringLiteral("--login"), QString::fromLatin1(BoardFtpServer::kUser), QStringLiteral("--password"),
         QString::fromLatin1(BoardFtpServer::kPassword)},
        options);
    const std::string all = (run.output + "\n---\n" + run.error).toStdString();
    EXPECT_EQ(run.exitCode, 0) << all;
    EXPECT_EQ(server.count(QStringLiteral("CONNECT")), 2) << server.events().join('\n').toStdString();
    EXPECT_EQ(server.count(QStringLiteral("STOR index.htm")), 2) << server.events().join('\n').toStdString();
    const QString out = QString::fromUtf8(run.output);
    EXPECT_TRUE(out.contains(QRegularExpression("\n127\\.0\\.0\\.1 +- +ok "))) << all;
    EXPECT_TRUE(out.contains(QRegularExpression("\nlocalhost +- +ok "))) << all;
    EXPECT_TRUE(QString::fromUtf8(run.error).contains("localhost: ")) << all;
}
