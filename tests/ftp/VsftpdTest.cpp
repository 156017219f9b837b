// A whole-project run against Debian's vsftpd, a server nobody here wrote:
// LIST listings in the Unix form, and SITE HIDE refused with its reply.
#include "publish/worker/ThreadMessage.h"
#include "tests/ftp/FtpProject.h"
#include "tests/ftp/FtpRunHarness.h"
#include "tests/ftp/FtpServers.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace razo;

// One full run against a live vsftpd. Old files and folders on the server are removed, the project
// is uploaded, and the refused hide step is written to the log without failing the run.
TEST(Vsftpd, WholeProjectRunClearsUploadsAndReportsTheRefusedHide)
{
    VsftpdServer server;
    // Skips with the reason instead of failing where the server cannot be started.
    if (!server.started())
        GTEST_SKIP() << "vsftpd cannot run here: " << server.error().toStdString();
    server.writeRootFile(QStringLiteral("old.txt"), "old");
    server.writeRootFile(QStringLiteral("sub/deeper/x.txt"), "x");
    // A folder whose name starts with a dot is left alone by the clearing, as checked at the end.
    server.writeRootFile(QStringLiteral(".keep/k.txt"), "k");
    FtpProject project;
    ASSERT_TRUE(project.writeStandard());

    FtpRunHarness harness;
    EXPECT_EQ(harness.run(ftpJob(server.port(), VsftpdServer::kUser, VsftpdServer::kPassword, project.path(), true)),
              kFtpRunDone);

    const QStringList& lines = harness.lines;
    const QStringList clearing = {QStringLiteral("Erasing drive..."),
                                  QStringLiteral("Removing file [\\old.txt]: OK"),
                                  QStringLiteral("Removing file [\\sub\\deeper\\x.txt]: OK"),
                                  QStringLiteral("Remove directory [\\sub\\deeper]: OK"),
                                  QStringLiteral("Remove directory [\\sub]: OK"),
                                  QStringLiteral("Copying project files to FTP destination disk...")};
    // The clearing block begins at the third log line; each file goes before its folder and each
    // folder before its parent.
    EXPECT_EQ(lines.mid(2, clearing.size()), clearing) << lines.join(QLatin1Char('|')).toStdString();
    const qsizetype hide = lines.indexOf(QStringLiteral("Set HIDDEN attribute..."));
    ASSERT_GT(hide, 0);
    EXPECT_EQ(lines.value(hide - 1), QStringLiteral("Copying file [h.txt]: OK"));
    const QString refused = lines.value(hide + 1);
    // Only the opening of the reply code inside the parentheses and the fixed tail after it are
    // checked, leaving the server's own wording free.
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Attribute HIDDEN was not set (5"))) << refused.toStdString();
    EXPECT_TRUE(refused.endsWith(QStringLiteral(").\r\nFile will be visible to web server users.")));
    EXPECT_EQ(lines.last(), QStringLiteral("Closed.\r\n"));
    // A refused hide is only a warning in the log, never an error report from the worker thread.
    EXPECT_FALSE(harness.reports.contains(ID_THREAD_ERROR));

    QFile uploaded(server.rootFile(QStringLiteral("b.htm")));
    ASSERT_TRUE(uploaded.open(QIODevice::ReadOnly));
    EXPECT_EQ(uploaded.readAll(), FtpProject::binaryBytes());
    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("old.txt"))));
    EXPECT_FALSE(QFileInfo::exists(server.rootFile(QStringLiteral("sub"))));
    EXPECT_TRUE(QFileInfo::exists(server.rootFile(QStringLiteral(".keep/k.txt"))));
    // Every connection the run opened must be closed once it ends.
    EXPECT_EQ(openConnectionsTo(server.port()), 0);
}
