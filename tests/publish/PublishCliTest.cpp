// razoziraz-cli's board commands against the simulated board: exit status,
// questions without a terminal, Ctrl+C, and what reached the board.
#include "tests/publish/BoardCliFixture.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>

using razo::test::CliRun;
using razo::test::fatFile;

namespace {

constexpr int kCom = 44;

// Adds the common board arguments to the shared fixture. For example, board({"--drive",
// "dataflash"}) gives --board arm --port COM44 --drive dataflash.
class BoardCli : public razo::test::BoardCli {
protected:
    QStringList board(const QStringList& more = {}) const
    {
        return QStringList{"--board", "arm", "--port", QStringLiteral("COM%1").arg(kCom)} + more;
    }
};

} // namespace

TEST_F(BoardCli, BadUsageExitsTwo)
{
    // Each row is a usage error: a missing argument, an unknown value, an extra argument or an
    // unknown option. None of them needs a board.
    const QStringList rows[] = {
        {"publish"},
        {"publish", site(), "--board", "z80"},
        {"publish", site(), "--port", "LPT1"},
        {"publish", site(), "--board", "arm", "--drive", "eeprom"},
        {"publish", site(), "--board", "8051", "--method", "ftp"},
        {"publish", site(), "--disk-size", "big"},
        {"update-files", site()},
        {"format-disk", "extra"},
        {"firmware", "--hex"},
        {"publish", site(), "--frobnicate"},
    };
    for (const QStringList& args : rows) {
        const CliRun result = run(args);
        // Exit code 2 keeps usage errors apart from failed board operations, which exit 1.
        EXPECT_EQ(result.exitCode, 2) << args.join(' ').toStdString() << "\n" << result.err.toStdString();
    }
}

TEST_F(BoardCli, PublishSucceedsAndReportsProgressLines)
{
    razo::test::FormattedBoard sim(kCom);
    ASSERT_TRUE(sim.sim->running());
    const CliRun result = run(QStringList{"publish", site()} + board({"--drive", "dataflash"}));
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Progress goes to stderr.
    EXPECT_TRUE(result.err.contains("Hard drive is ready.\n"));
    // One line per tenth when not on a terminal.
    for (const char* line : {"\n10%\n", "\n50%\n", "\n100%\n"})
        EXPECT_TRUE(result.err.contains(line)) << line;
    // Each named file reaches the board with the content written for it.
    for (const char* name : {"index.htm", "b.htm", "config.txt"})
        EXPECT_EQ(fatFile(sim.image, name), QByteArray("content of ") + name) << name;
}

TEST_F(BoardCli, LoaderErrorExitsOneWithTheCode)
{
    // Refuses the second file's info frame, as in the window test.
    razo::test::FormattedBoard sim(kCom, {"--fault", "status:fileinfo:2+1@1"});
    const CliRun result = run(QStringList{"update-files", site(), "index.htm", "b.htm", "c.htm"} + board());
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    // The message names the loader code that caused the failure.
    EXPECT_TRUE(result.err.contains("the board operation failed (loader code ")) << result.err.toStdString();
    // Sent in list order: b.htm, c.htm (refused), index.htm (never sent).
    EXPECT_EQ(fatFile(sim.image, "b.htm"), "content of b.htm");
    EXPECT_EQ(fatFile(sim.image, "c.htm"), "<missing>");
    EXPECT_EQ(fatFile(sim.image, "index.htm"), "<missing>");
}

TEST_F(BoardCli, QuestionsWithoutATerminalAreAnsweredNo)
{
    // With a plain, unformatted board, the tool has to ask before it can copy anything.
    SimBoard sim(kCom); // unformatted disk
    const std::vector<unsigned char> before = sim.disk();
    // Without --yes and without a terminal, the format question is answered No, so the command
    // fails.
    const CliRun result = run(QStringList{"update-files", site(), "index.htm"} + board());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("The target disk is not formatted. Do you want to format it?\n"));
    EXPECT_TRUE(result.err.contains("(answered No; pass --yes to answer Yes)"));
    // Answering No leaves the disk byte-for-byte unchanged.
    EXPECT_EQ(sim.disk(), before);

    // format-disk asks its own confirmation, which is answered No in the same way.
    const CliRun format = run(QStringList{"format-disk"} + board());
    EXPECT_EQ(format.exitCode, 1);
    EXPECT_TRUE(format.err.contains(
        "Are you sure about formatting the DATAFLASH on Tarvimax? All the data on DATAFLASH will be erased."));
    EXPECT_EQ(sim.disk(), before);
}

TEST_F(BoardCli, InterruptStopsTheRunAndExits130)
{
    razo::test::FormattedBoard sim(kCom);
    // 200000 bytes keeps the transfer running long enough to be interrupted.
    QFile big(site("big.bin"));
    big.open(QIODevice::WriteOnly);
    big.write(razo::test::pattern(200000));
    big.close();
    QProcess* process = start(QStringList{"update-files", site(), "big.bin", "index.htm"} + board());
    // Interrupted while the first file is on its way.
    const QString err = readUntil(process, "Sent ");
    ::kill(pid_t(process->processId()), SIGINT);
    const CliRun result = finish(process);
    // 130 is 128 plus SIGINT's number, 2, the shell's usual code for a run ended by Ctrl+C.
    EXPECT_EQ(result.exitCode, 130) << (err + result.err).toStdString();
    EXPECT_TRUE((err + result.err).contains("Download is canceled by the user request."));
    EXPECT_TRUE((err + result.err)
                    .contains("\nCopying file [big.bin]: STOPPED. The board keeps a partly written copy of it.\n"))
        << (err + result.err).toStdString();
    // The run ends at the interrupted file, so the next file is never sent.
    EXPECT_EQ(fatFile(sim.image, "index.htm"), "<missing>");
    // The port was closed: the board answers the next run.
    EXPECT_EQ(run(QStringList{"update-files", site(), "index.htm"} + board()).exitCode, 0);
}

TEST_F(BoardCli, CopyConfigWithoutConfigurationFilesFails)
{
    // config_ftp.txt is missing and there is no dialog to make it in.
    const CliRun result = run(QStringList{"copy-config", site()} + board());
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Web server is not configured yet. Please create web server configuration."));
    // The error points to the config command to use instead.
    EXPECT_TRUE(result.err.contains("razoziraz-cli config set"));
}

TEST_F(BoardCli, NoSuchPortFails)
{
    // COM250 has no board behind it, so opening the port fails with exit code 1.
    const CliRun result = run(QStringList{"update-files", site(), "index.htm", "--board", "arm", "--port", "COM250"});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    const CliRun missing = run(QStringList{"update-files", site(), "nothere.htm"} + board());
    EXPECT_EQ(missing.exitCode, 1);
    // A named file must exist under the project root.
    EXPECT_TRUE(missing.err.contains("'nothere.htm' is not a file of the project root"));
}
