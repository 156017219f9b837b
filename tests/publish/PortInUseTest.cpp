// A port that another program holds: the window's status lines and the
// command-line tool say who holds it, and nothing reaches the board.
#include "comms/CComms.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace razo;

namespace {

// The simulated board serves COM45, while settings and the publish target pass kCom - 1; the
// expected messages then name that same port as COM45.
constexpr int kCom = 45;

// The simulated board with its port held by this test process, as a
// terminal program or a second razoziraz would hold it.
struct HeldBoard {
    // Members are built in declaration order, so the simulated port exists before the constructor
    // body opens it. They are destroyed in reverse, so holder lets the port go before the board
    // shuts down.
    test::FormattedBoard board{kCom};
    // The first field uses the same kCom - 1 port index that the publish target gets.
    comm_settings settings{kCom - 1, 115200, 8, 0, 0, 0, 0};
    // Keeps the port open for the whole test, so every publish attempt finds it busy.
    CComms holder;
    // Snapshot of the board's disk, taken once the port is held, for expectUntouched to compare
    // against.
    std::vector<unsigned char> diskBefore;

    HeldBoard()
    {
        // Opens the port. The tests assert IsInitialized before publishing, so a failed hold
        // cannot pass as a refused publish.
        holder.SetCommPort(&settings);
        diskBefore = board.sim->disk();
    }
    QString inUse() const
    {
        // The PID is this process's own, because this test process is the one holding the port.
        return QStringLiteral("COM%1 (%2) is in use by another program (PID %3)")
            .arg(kCom)
            .arg(QString::fromStdString(board.sim->device()))
            .arg(::getpid());
    }
    // The board saw no command and its disk is as it was.
    void expectUntouched() const
    {
        // Any "disk:" entry in the simulator's trace counts as a command that reached the board;
        // the whole trace is printed on failure.
        EXPECT_EQ(board.sim->trace().find("disk:"), std::string::npos) << board.sim->trace();
        // Byte-for-byte comparison of the whole disk image.
        EXPECT_EQ(board.sim->disk(), diskBefore);
    }
};

} // namespace

TEST(PortInUse, WindowStatusLinesNameTheHolder)
{
    // Built before the stack, so the port is already held when publishing starts.
    HeldBoard held;
    ASSERT_TRUE(held.board.sim->running());
    ASSERT_TRUE(held.holder.IsInitialized());
    test::PublishStack stack({Board::Arm, kCom - 1, 0, Drive::DataFlash});
    // The configuration files are in the project and no message-box answer is queued, so no
    // question about them should come up.
    stack.project({"index.htm", "config.txt", "config1.txt", "password.txt"});
    stack.workspace.selectAll();
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    const QStringList expected = {QStringLiteral("WARNING: Can not open COM%1 (%2)")
                                      .arg(kCom)
                                      .arg(QString::fromStdString(held.board.sim->device())),
                                  held.inUse(), QStringLiteral("Please check COM port."),
                                  QStringLiteral("Communication error.")};
    // Takes the four lines starting at the warning. If the warning is missing, indexOf gives -1,
    // the slice cannot match, and the full log is printed.
    const QStringList lines = stack.lines.mid(stack.lines.indexOf(expected[0]), expected.size());
    EXPECT_EQ(lines, expected) << stack.lines.join('\n').toStdString();
    // An error keeps the progress dialog open so the status lines can still be read.
    EXPECT_TRUE(stack.progress.keepOpen());
    held.expectUntouched();
}

TEST(PortInUse, CommandLineToolSaysWhoHoldsThePortAndFails)
{
    HeldBoard held;
    ASSERT_TRUE(held.holder.IsInitialized());
    // HOME and the XDG paths point into this temporary folder, so the tool neither reads nor
    // writes the user's own settings.
    QTemporaryDir home;
    test::Scratch site;
    const QString index = site.write(QStringLiteral("index.htm"), "home");

    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_CACHE_HOME", home.path() + "/cache");
    env.insert("HOME", home.path());
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"),
              {"update-files", QFileInfo(index).path(), "index.htm", "--board", "arm", "--port",
               QStringLiteral("COM%1").arg(kCom)});
    // Closing stdin means any question the tool reads from it gets end of input instead of
    // waiting.
    cli.closeWriteChannel();
    // After 60 seconds the process is killed and reaped before the test fails, so no stray tool is
    // left holding resources.
    if (!cli.waitForFinished(60000)) {
        cli.kill();
        cli.waitForFinished(2000);
        FAIL() << "razoziraz-cli did not finish";
    }
    const QString err = QString::fromLocal8Bit(cli.readAllStandardError());
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1) << err.toStdString();
    // The in-use line must appear as a whole line of stderr, ending in a newline.
    EXPECT_TRUE(err.contains(held.inUse() + u'\n')) << err.toStdString();
    held.expectUntouched();
}

int main(int argc, char** argv)
{
    // The tests rely on Qt signals and QProcess, so a core application lives for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
