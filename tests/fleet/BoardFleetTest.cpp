// One command on several simulated ARM boards at once through the fleet:
// every board ends with its own result, a failing or vanishing board leaves
// the others alone, STOP stops them all, questions are asked once, and two
// names for one device are refused before anything is sent.
#include "fleet/BoardFleet.h"

#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace razo;
using test::fatFile;

namespace {

// First simulated COM number; board i of a test runs as COM(51 + i).
constexpr int kFirstCom = 51;

// A project of three files and the fleet's shared parts.
struct FleetStack {
    // Writes four files to the site folder but selects only three, so left.htm shows whether a
    // board gets the selection or the whole list. The fleet is built in the body, after env, dir,
    // workspace and prompts exist, and it is handed those members. Being declared last, it is also
    // destroyed first, before anything it was given.
    explicit FleetStack(const QList<FleetPort>& ports)
    {
        dir.folder(QStringLiteral("site"));
        for (const char* name : {"a.htm", "b.htm", "c.htm", "left.htm"})
            dir.write(QStringLiteral("site/") + name, QByteArray("content of ") + name);
        workspace.loadProject(dir.at(QStringLiteral("site")));
        workspace.setSelectedNames({"a.htm", "b.htm", "c.htm"});
        fleet = std::make_unique<BoardFleet>(FleetSetup{workspace,
                                                        env.box,
                                                        prompts,
                                                        dir.folder("program"),
                                                        {},
                                                        Target{Board::Arm, -1, 0, Drive::DataFlash},
                                                        env.settings,
                                                        ports,
                                                        {},
                                                        nullptr});
    }

    // Runs the command and waits for every board, within a deadline.
    bool publish()
    {
        // A refused run returns false at once without waiting. Otherwise it waits up to 120000 ms
        // for isRunning to drop, and false then means the deadline passed, whatever each board's
        // result.
        if (!fleet->run(FleetCommand::PublishProject))
            return false;
        return test::waitFor([this] { return !fleet->isRunning(); }, 120000);
    }

    // Board i in the order of the ports list. In the first test, board 1 is named COM52.
    FleetBoard& board(int i) { return *fleet->boards()[size_t(i)]; }

    // The scripted message box (box) and the settings come from env; answers queued on box stand
    // in for what the user clicks.
    test::Environment env;
    test::Scratch dir;
    ProjectWorkspace workspace;
    test::ScriptedPublishPrompts prompts;
    std::unique_ptr<BoardFleet> fleet;
};

// Starts `count` simulated boards, each with its own disk image, and collects the matching fleet
// ports in the same order.
struct Boards {
    // `extra`: the simulator options of some boards, by position.
    explicit Boards(int count, const std::map<int, std::vector<std::string>>& extra = {})
    {
        for (int i = 0; i < count; ++i) {
            // Positions missing from `extra` get no simulator options.
            const auto found = extra.find(i);
            auto board = std::make_unique<test::FormattedBoard>(
                kFirstCom + i, found == extra.end() ? std::vector<std::string>{} : found->second);
            // The fleet port number is one below the board's COM number. Board 1 runs as COM52 but
            // is listed as 51, and the first test checks that its name still comes out as COM52.
            ports.append(FleetPort{kFirstCom - 1 + int(i), QString::fromStdString(board->sim->device())});
            boards.push_back(std::move(board));
        }
    }
    // True only while every simulator process is still up; each test asserts this before building
    // a fleet.
    bool running() const
    {
        for (const auto& board : boards)
            if (!board->sim->running())
                return false;
        return true;
    }
    // Path of board i's disk image, read back with fatFile after a run.
    const std::string& image(int i) const { return boards[size_t(i)]->image; }

    std::vector<std::unique_ptr<test::FormattedBoard>> boards;
    QList<FleetPort> ports;
};

// The board's log lines joined by newlines, streamed into failure messages.
std::string logOf(FleetBoard& board) { return board.log().join('\n').toStdString(); }

} // namespace

TEST(BoardFleet, OneBoardFailingOnItsSecondFileLeavesTheOthersComplete)
{
    // The second board refuses the second file's info frame.
    Boards boards(3, {{1, {"--fault", "status:fileinfo:2+1@1"}}});
    ASSERT_TRUE(boards.running());
    FleetStack stack(boards.ports);
    stack.env.box.addAnswer(MsgAnswer::Yes); // go on without the configuration files
    // True once the run started and all three boards finished, including the one that fails.
    ASSERT_TRUE(stack.publish());

    // The configuration question went to the user once for all three.
    EXPECT_EQ(stack.env.box.count(), 1);
    // box.count() counts what the user saw and answers().asked() counts what the fleet asked. Both
    // at 1 means the three boards shared one answer rather than each asking its own.
    EXPECT_EQ(stack.fleet->answers().asked(), 1);
    for (int i : {0, 2}) {
        EXPECT_EQ(stack.board(i).result(), FleetResult::Ok) << i << ": " << logOf(stack.board(i));
        for (const char* name : {"a.htm", "b.htm", "c.htm"})
            EXPECT_EQ(fatFile(boards.image(i), name), QByteArray("content of ") + name) << i;
        // Each file is "content of " (11 bytes) plus a five-letter name such as a.htm, so 16
        // bytes; three files give 3 * 16 = 48.
        EXPECT_EQ(stack.board(i).bytes(), 3 * 16);
        // Every board sends the selection, not the whole list.
        EXPECT_EQ(fatFile(boards.image(i), "left.htm"), "<missing>") << i;
    }
    FleetBoard& failed = stack.board(1);
    EXPECT_EQ(failed.result(), FleetResult::Failed);
    // A failed board carries a nonzero loader code, and its result text must end with "(loader
    // code N)" for that same N.
    EXPECT_NE(failed.loaderCode(), 0);
    EXPECT_TRUE(failed.resultText().endsWith(QStringLiteral("(loader code %1)").arg(failed.loaderCode())))
        << failed.resultText().toStdString();
    // Board 1 was listed as port 51, so this checks that its name adds the one back: COM52.
    EXPECT_EQ(failed.name(), QStringLiteral("COM%1").arg(kFirstCom + 1));
    // a.htm arrived before the fault and b.htm did not, so the failing board keeps what it already
    // wrote and stops at the file that failed.
    EXPECT_EQ(fatFile(boards.image(1), "a.htm"), "content of a.htm");
    EXPECT_EQ(fatFile(boards.image(1), "b.htm"), "<missing>");
    // allOk is false here because one of the three boards failed.
    EXPECT_FALSE(stack.fleet->allOk());
}

TEST(BoardFleet, ASimulatorKilledMidRunLeavesTheOthersComplete)
{
    Boards boards(3);
    ASSERT_TRUE(boards.running());
    FleetStack stack(boards.ports);
    stack.env.box.addAnswer(MsgAnswer::Yes);
    // As when a USB adapter is pulled: the middle board is gone after its first file.
    const pid_t pid = boards.boards[1]->sim->pid();
    // boardProgress passes the board index and a percent. One file is 16 of the 48 bytes, about 33
    // percent, so board 1's first report at or past 32 comes once its first file is through.
    // SIGKILL cannot be caught, so the simulator ends without closing anything.
    QObject::connect(stack.fleet.get(), &BoardFleet::boardProgress, [pid](int board, int percent) {
        if (board == 1 && percent >= 32)
            ::kill(pid, SIGKILL);
    });
    ASSERT_TRUE(stack.publish());
    EXPECT_EQ(stack.board(0).result(), FleetResult::Ok) << logOf(stack.board(0));
    EXPECT_EQ(stack.board(2).result(), FleetResult::Ok) << logOf(stack.board(2));
    // The vanished board must end as Failed, not Stopped or Waiting, while boards 0 and 2 stay Ok.
    EXPECT_EQ(stack.board(1).result(), FleetResult::Failed) << logOf(stack.board(1));
    for (int i : {0, 2})
        EXPECT_EQ(fatFile(boards.image(i), "c.htm"), "content of c.htm");
}

TEST(BoardFleet, StopStopsEveryBoardAtItsNextStep)
{
    Boards boards(3);
    ASSERT_TRUE(boards.running());
    FleetStack stack(boards.ports);
    // b.htm becomes 3000 bytes, so it goes in several blocks and a stop can land inside it; "Sent
    // 512/3000 bytes" reports the first block.
    stack.dir.write("site/b.htm", test::pattern(3000));
    // Re-reads the site so the new b.htm is seen, then sets the same three names as the
    // constructor did.
    stack.workspace.refreshList();
    stack.workspace.setSelectedNames({"a.htm", "b.htm", "c.htm"});
    stack.env.box.addAnswer(MsgAnswer::Yes);
    // The first board's first block of b.htm stops all three.
    QObject::connect(stack.fleet.get(), &BoardFleet::boardLine, [&stack](int, const QString& line) {
        if (line == "Sent 512/3000 bytes")
            stack.fleet->stop();
    });
    ASSERT_TRUE(stack.publish());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stack.board(i).result(), FleetResult::Stopped) << i << ": " << logOf(stack.board(i));
        // Not busy means each board has really left its step, not merely been marked Stopped.
        EXPECT_FALSE(stack.board(i).isBusy());
        // Nobody got past the file the stop found it in.
        EXPECT_EQ(fatFile(boards.image(i), "c.htm"), "<missing>") << i;
    }
}

TEST(BoardFleet, TwoNamesForOneDeviceAreRefusedBeforeAnythingIsSent)
{
    Boards boards(1);
    ASSERT_TRUE(boards.running());
    // The one board's device path; every row names it twice in a different way.
    const QString device = boards.ports[0].device;
    const QString link = QString::fromStdString(boards.boards[0]->sim->dir()) + "/ttyLINK";
    // A symbolic link in the simulator's folder gives a second path to the same device, so the
    // check cannot be a plain string comparison.
    ASSERT_EQ(::symlink(device.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    // Each row holds a label for messages, the port list, and the text the refusal must contain.
    struct Row {
        const char* name;
        QList<FleetPort> ports;
        const char* says;
    } rows[] = {
        {"same device", {{kFirstCom - 1, device}, {kFirstCom + 5, device}}, "same device"},
        {"through a link", {{kFirstCom - 1, device}, {kFirstCom + 5, link}}, "same device"},
        {"one port twice", {{kFirstCom - 1, device}, {kFirstCom - 1, device}}, "named twice"},
    };
    for (const Row& row : rows) {
        // The refusal is already known once the fleet is built from the ports, before run is
        // called.
        FleetStack stack(row.ports);
        EXPECT_TRUE(stack.fleet->refusal().contains(row.says))
            << row.name << ": " << stack.fleet->refusal().toStdString();
        // run refuses as well: it returns false, shows no message (box count 0) and leaves the
        // first board Waiting.
        EXPECT_FALSE(stack.fleet->run(FleetCommand::PublishProject)) << row.name;
        EXPECT_EQ(stack.env.box.count(), 0) << row.name;
        EXPECT_EQ(stack.board(0).result(), FleetResult::Waiting) << row.name;
    }
    // The board heard no command.
    EXPECT_EQ(boards.boards[0]->sim->trace().find("disk:"), std::string::npos) << boards.boards[0]->sim->trace();
    EXPECT_EQ(fatFile(boards.image(0), "a.htm"), "<missing>");
    // Distinct boards pass.
    Boards two(2);
    FleetStack fine(two.ports);
    EXPECT_EQ(fine.fleet->refusal(), QString());
}

TEST(BoardFleet, The8051ImageIsBuiltOnceAndSentToEveryBoard)
{
    // The builder's drive table and the temporary image in folders of the test.
    QTemporaryDir folders;
    // Qt expects XDG_RUNTIME_DIR to be owned by the user with mode 0700, so the folder is set that
    // way before it is used.
    QFile::setPermissions(folders.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", folders.path().toLocal8Bit());
    // The cache home is moved inside the temporary folder, so the check at the end looks only at
    // images left by this run.
    qputenv("XDG_CACHE_HOME", (folders.path() + "/cache").toLocal8Bit());
    std::vector<std::unique_ptr<SimBoard>> sims;
    QList<FleetPort> ports;
    // Plain SimBoards with explicit options rather than FormattedBoards; the ports again use the
    // COM number minus one.
    for (int i = 0; i < 2; ++i) {
        sims.push_back(std::make_unique<SimBoard>(
            kFirstCom + i, std::vector<std::string>{"--board", "tessel2:rate=115200", "--disk-size", "64"}));
        ASSERT_TRUE(sims.back()->running());
        ports.append(FleetPort{kFirstCom - 1 + i, QString::fromStdString(sims.back()->device())});
    }
    test::Environment env;
    test::Scratch dir;
    dir.folder("site");
    // Besides index.htm, the site holds three config and password files; only index.htm's content
    // is checked on the boards.
    for (const char* name : {"index.htm", "config.txt", "config1.txt", "password.txt"})
        dir.write(QStringLiteral("site/") + name, QByteArray("content of ") + name);
    ProjectWorkspace workspace;
    workspace.setRootOnly(true);
    workspace.loadProject(dir.at("site"));
    workspace.selectAll();
    test::ScriptedPublishPrompts prompts;
    int built = 0;
    // Unlike FleetStack, the program folder is the build's binary folder, and the target is
    // Board::Mcs51 on Drive::Ram.
    BoardFleet fleet(FleetSetup{workspace,
                                env.box,
                                prompts,
                                QString::fromLatin1(RAZO_BIN_DIR),
                                {},
                                Target{Board::Mcs51, -1, 0, Drive::Ram},
                                env.settings,
                                ports,
                                {},
                                nullptr});
    // Each "Formatting Virtual Disk" line from any board counts as one image build, so a count of
    // 1 for two boards shows the image was built once and shared.
    QObject::connect(&fleet, &BoardFleet::boardLine, [&built](int, const QString& line) {
        if (line == "Formatting Virtual Disk")
            ++built;
    });
    ASSERT_TRUE(fleet.run(FleetCommand::PublishProject));
    ASSERT_TRUE(test::waitFor([&fleet] { return !fleet.isRunning(); }, 120000));
    EXPECT_EQ(built, 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fleet.boards()[size_t(i)]->result(), FleetResult::Ok)
            << fleet.boards()[size_t(i)]->log().join('\n').toStdString();
        // Each disk image must pass a file-system check after the send.
        EXPECT_TRUE(test::fsckClean(sims[size_t(i)]->diskPath()));
        EXPECT_EQ(fatFile(sims[size_t(i)]->diskPath(), "index.htm"), "content of index.htm");
    }
    // The one image goes once the last board has it.
    EXPECT_TRUE(QDir(folders.path() + "/cache/Harkel/Razoziraz/DiskImage")
                    .entryList(QDir::Files | QDir::Hidden | QDir::System)
                    .isEmpty());
}

TEST(BoardFleet, ACancelledConfigurationDialogIsShownOnceForEveryBoard)
{
    Boards boards(2);
    ASSERT_TRUE(boards.running());
    FleetStack stack(boards.ports); // a project without configuration files
    // With configureOk false, the scripted configuration dialog comes back cancelled; configured
    // records each time the dialog is shown.
    stack.prompts.configureOk = false;
    ASSERT_TRUE(stack.fleet->run(FleetCommand::CopyConfigFiles));
    ASSERT_TRUE(test::waitFor([&] { return !stack.fleet->isRunning(); }, 60000));

    // One entry for two boards: the dialog is shown once for the fleet, and its cancel holds for
    // both boards.
    EXPECT_EQ(stack.prompts.configured.size(), 1) << stack.prompts.configured.join(',').toStdString();
    for (int i : {0, 1})
        EXPECT_NE(stack.board(i).result(), FleetResult::Ok) << i << ": " << logOf(stack.board(i));
}

int main(int argc, char** argv)
{
    // The Qt application object is created before gtest reads its flags and lasts through every
    // test, since the fleet is a QObject whose signals the tests connect to.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
