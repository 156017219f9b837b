// razoziraz-cli on several simulated ARM boards at once: lines prefixed with
// their port, a summary table, the exit status naming the boards that
// failed, a vanished board, Ctrl+C, two names for one device and --port all
// with nothing found.
#include "tests/publish/BoardCliFixture.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <QDir>

#include <csignal>
#include <gtest/gtest.h>

using razo::test::fatFile;

namespace {

// This file's boards start at COM71, away from the 51 used by the fleet class tests.
constexpr int kFirstCom = 71;

// exitCode is -1 after a crash or a kill; out and err hold the tool's stdout and stderr.
struct FleetCliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class FleetCli : public razo::test::BoardCli {
protected:
    // `count` boards on COM71 up, each with a formatted disk; `extra` adds
    // simulator options to some, by position.
    void startBoards(int count, const std::map<int, std::vector<std::string>>& extra = {})
    {
        // Board i runs as COM(71 + i); positions missing from `extra` get no options.
        for (int i = 0; i < count; ++i) {
            const auto found = extra.find(i);
            m_boards.push_back(std::make_unique<razo::test::FormattedBoard>(
                kFirstCom + i, found == extra.end() ? std::vector<std::string>{} : found->second));
            ASSERT_TRUE(m_boards.back()->sim->running());
        }
    }
    // Port name of board i, for example COM71 for board 0.
    static QString com(int i) { return QStringLiteral("COM%1").arg(kFirstCom + i); }
    const std::string& disk(int i) const { return m_boards[size_t(i)]->image; }
    SimBoard& sim(int i) { return *m_boards[size_t(i)]->sim; }

    // The tool with only the boards of this test as RAZOZIRAZ_COM<n>.
    QProcess* startTool(const QStringList& args)
    {
        // The fixture's start gives a process already set up with its environment. It is killed at
        // once, and only that environment is kept for the real launch below.
        QProcess* process = start(args);
        process->kill();
        process->waitForFinished(2000);
        QProcessEnvironment env = process->processEnvironment();
        // Every inherited RAZOZIRAZ_COM<n> is dropped, so --port all sees only this test's boards,
        // and a name such as COM79 exists only if m_extraEnv adds it.
        for (const QString& name : env.keys())
            if (name.startsWith("RAZOZIRAZ_COM"))
                env.remove(name);
        // Board i is published as RAZOZIRAZ_COM(71 + i), pointing at its simulator device.
        for (size_t i = 0; i < m_boards.size(); ++i)
            env.insert(QStringLiteral("RAZOZIRAZ_COM%1").arg(kFirstCom + int(i)),
                       QString::fromStdString(m_boards[i]->sim->device()));
        // Extra names go in last, so they can add further names for a board's device.
        for (const auto& [name, value] : m_extraEnv)
            env.insert(name, value);
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"), args);
        // With stdin closed, any read from it sees end of input instead of waiting.
        process->closeWriteChannel();
        return process;
    }
    FleetCliRun finishTool(QProcess* process, const QString& errSoFar = {})
    {
        FleetCliRun result;
        // waitForFinished also returns false when the process had already ended, so the kill and
        // the failure happen only if the tool is still running after kDeadlineMs.
        if (!process->waitForFinished(kDeadlineMs) && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(2000);
            ADD_FAILURE() << "razoziraz-cli did not finish";
        }
        // A crash or kill gives -1 in place of an exit code.
        result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        // errSoFar is the stderr that readUntil already consumed; it goes first so err stays in
        // order.
        result.err = errSoFar + QString::fromLocal8Bit(process->readAllStandardError());
        result.out = QString::fromLocal8Bit(process->readAllStandardOutput());
        // The process is deleted here, so the caller's pointer must not be used afterwards.
        delete process;
        return result;
    }
    FleetCliRun runTool(const QStringList& args) { return finishTool(startTool(args)); }
    // The summary row of a board.
    static QString row(const FleetCliRun& run, int i)
    {
        // Summary rows begin with the port and a space, and the space keeps COM71 from matching a
        // row of COM710. If no row is found, the empty result makes the following contains checks
        // fail.
        for (const QString& line : run.out.split('\n'))
            if (line.startsWith(com(i) + " "))
                return line;
        return {};
    }

    std::vector<std::unique_ptr<razo::test::FormattedBoard>> m_boards;
    QList<std::pair<QString, QString>> m_extraEnv;
};

// Both streams joined into one string for failure messages.
std::string all(const FleetCliRun& run) { return (run.out + "\n---\n" + run.err).toStdString(); }

} // namespace

TEST_F(FleetCli, OneOfThreeBoardsFailingOnItsSecondFileIsNamedAndTheOthersComplete)
{
    // --port all finds the three boards (every RAZOZIRAZ_COM<n>).
    startBoards(3, {{1, {"--fault", "status:fileinfo:2+1@1"}}});
    const FleetCliRun run = runTool(
        {"publish", site(), "index.htm", "b.htm", "c.htm", "--board", "arm", "--port", "all", "--yes"});
    // One failing board of the three gives exit status 1.
    EXPECT_EQ(run.exitCode, 1) << all(run);
    for (int i : {0, 2}) {
        EXPECT_TRUE(row(run, i).contains(" ok ")) << all(run);
        for (const char* name : {"index.htm", "b.htm", "c.htm"})
            EXPECT_EQ(fatFile(disk(i), name), QByteArray("content of ") + name) << i;
        // Progress lines go to stderr, each prefixed with the board's port.
        EXPECT_TRUE(run.err.contains(com(i) + ": Sent 16/16 bytes")) << all(run);
        EXPECT_TRUE(row(run, i).endsWith(" 52")) << all(run); // 20 + 16 + 16 bytes
    }
    // The failed board's row carries the loader's message with its code in brackets.
    EXPECT_TRUE(row(run, 1).contains("Error downloading file info, ec=4002 (loader code 4002)")) << all(run);
    // The row also shows the device path behind COM72.
    EXPECT_TRUE(row(run, 1).contains(QString::fromStdString(sim(1).device()))) << all(run);
    // Only its first file arrived.
    int arrived = 0;
    for (const char* name : {"index.htm", "b.htm", "c.htm"})
        arrived += fatFile(disk(1), name) == QByteArray("content of ") + name ? 1 : 0;
    // Exactly one of the three files arrived, whichever one the fault let through.
    EXPECT_EQ(arrived, 1);
    // The summary table on stdout begins with its header, which starts with "port ".
    EXPECT_TRUE(run.out.startsWith("port ")) << all(run);
    // The closing stderr line counts the boards that did not succeed and names COM72.
    EXPECT_TRUE(run.err.contains("razoziraz-cli: 1 of 3 boards did not succeed: " + com(1))) << all(run);
    // The configuration question was asked (and answered) once for all.
    EXPECT_EQ(run.err.count("Do you want to continue without these files?"), 1) << all(run);
    // Without a terminal: one line per board per tenth.
    EXPECT_EQ(run.err.count(com(0) + ": 100%"), 1) << all(run);
}

TEST_F(FleetCli, ASimulatorKilledMidRunLeavesTheOthersComplete)
{
    startBoards(3);
    QProcess* process = startTool({"publish", site(), "index.htm", "b.htm", "c.htm", "--board", "arm", "--port",
                                   com(0) + "," + com(1), "--port", com(2), "--yes"});
    // The middle board goes, as a pulled adapter, once its first file is in.
    const QString seen = readUntil(process, com(1) + ": Sent ");
    ::kill(sim(1).pid(), SIGKILL);
    // seen holds the stderr read up to COM72's first "Sent " line, and the kill comes right after
    // it.
    const FleetCliRun run = finishTool(process, seen);
    EXPECT_EQ(run.exitCode, 1) << all(run);
    EXPECT_TRUE(row(run, 0).contains(" ok ")) << all(run);
    EXPECT_TRUE(row(run, 2).contains(" ok ")) << all(run);
    // The killed board's row must be anything but ok.
    EXPECT_FALSE(row(run, 1).contains(" ok ")) << all(run);
    for (int i : {0, 2})
        EXPECT_EQ(fatFile(disk(i), "c.htm"), "content of c.htm");
}

TEST_F(FleetCli, CtrlCStopsEveryBoardAtItsNextStep)
{
    // Paced boards and a larger file, so that the interrupt finds them all busy.
    startBoards(3, {{0, {"--pace"}}, {1, {"--pace"}}, {2, {"--pace"}}});
    // A 3000-byte b.htm goes in several blocks, so "Sent 512/3000 bytes" arrives while the file is
    // still going.
    writeSite("b.htm", razo::test::pattern(3000));
    QProcess* process = startTool({"publish", site(), "index.htm", "b.htm", "c.htm", "--board", "arm", "--port",
                                   com(0) + "," + com(1) + "," + com(2), "--yes"});
    const QString seen = readUntil(process, ": Sent 512/3000 bytes");
    ::kill(pid_t(process->processId()), SIGINT);
    const FleetCliRun run = finishTool(process, seen);
    // 130 is 128 plus SIGINT's number 2, the usual shell status for an interrupt.
    EXPECT_EQ(run.exitCode, 130) << all(run);
    EXPECT_TRUE(run.err.contains("interrupted; every board was stopped")) << all(run);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(row(run, i).contains(" stopped")) << all(run);
        EXPECT_EQ(fatFile(disk(i), "c.htm"), "<missing>") << i;
        // Every board saw its port closed.
        const std::string trace = sim(i).trace();
        // rfind looks for "port closed" anywhere in each simulator's trace, showing that the tool
        // released every port.
        EXPECT_NE(trace.rfind("port closed"), std::string::npos) << trace;
    }
}

TEST_F(FleetCli, TwoNamesForOneDeviceAreRefusedBeforeAnythingIsSent)
{
    startBoards(1);
    // COM79 becomes a second name for board 0's device.
    m_extraEnv.append({"RAZOZIRAZ_COM79", QString::fromStdString(sim(0).device())});
    const FleetCliRun run = runTool({"publish", site(), "--board", "arm", "--port", com(0) + ",COM79", "--yes"});
    // Exit status 2, as for the bad port lists; with no "disk:" in the trace, the board heard
    // nothing.
    EXPECT_EQ(run.exitCode, 2) << all(run);
    EXPECT_TRUE(run.err.contains(com(0) + " and COM79 are the same device")) << all(run);
    EXPECT_EQ(sim(0).trace().find("disk:"), std::string::npos) << sim(0).trace();
    EXPECT_EQ(fatFile(disk(0), "index.htm"), "<missing>");
}

TEST_F(FleetCli, PortAllWithNothingFoundFails)
{
    // Real adapters on this machine would be found: nothing to check then.
    for (const QString& tty : QDir("/sys/class/tty").entryList())
        if (tty.startsWith("ttyUSB") || tty.startsWith("ttyACM") || tty.startsWith("ttyXRUSB"))
            GTEST_SKIP() << "this machine has a serial adapter: " << tty.toStdString();
    // No boards are started and every RAZOZIRAZ_COM<n> is removed, so --port all has nothing to
    // find.
    const FleetCliRun run = runTool({"firmware", "--board", "arm", "--port", "all", "--yes"});
    EXPECT_EQ(run.exitCode, 1) << all(run);
    EXPECT_TRUE(run.err.contains("--port all found no serial adapter port")) << all(run);
}

TEST_F(FleetCli, BadPortListsAreUsageErrors)
{
    // A name that is not a port, "all" mixed with a port, and a trailing empty entry each give
    // usage status 2.
    for (const QStringList& ports : {QStringList{"COM1,x"}, QStringList{"all,COM1"}, QStringList{"COM1,"}}) {
        const FleetCliRun run = runTool(QStringList{"format-disk", "--board", "arm", "--port"} + ports);
        EXPECT_EQ(run.exitCode, 2) << ports.join(' ').toStdString() << all(run);
    }
}
