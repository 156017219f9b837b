// The "Publish to Several Boards" dialog's state without widgets, against
// simulated boards: the checked ports run, the unchecked one is left alone,
// every row ends with its state, progress, last line, result and log.
#include "fleet/SeveralBoardsModel.h"

#include "core/ActivityLog.h"
#include "core/AppSettings.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace razo;
using test::fatFile;

namespace {

// COM number of the first simulated board; board i is built with kFirstCom + i, so here 56, 57 and
// 58.
constexpr int kFirstCom = 56;

} // namespace

TEST(SeveralBoardsModel, RunsTheCheckedPortsAndLeavesTheOthersAlone)
{
    std::vector<std::unique_ptr<test::FormattedBoard>> boards;
    QList<FleetPort> ports;
    for (int i = 0; i < 3; ++i) {
        boards.push_back(std::make_unique<test::FormattedBoard>(kFirstCom + i));
        ASSERT_TRUE(boards.back()->sim->running());
        // The port's number is one below its board's COM number: 55 for COM56. The activity log
        // check below shows each port under COM kFirstCom + i.
        ports.append(FleetPort{kFirstCom - 1 + i, QString::fromStdString(boards.back()->sim->device())});
    }
    test::Environment env;
    test::Scratch dir;
    dir.folder("site");
    for (const char* name : {"a.htm", "b.htm"})
        dir.write(QStringLiteral("site/") + name, QByteArray("content of ") + name);
    ProjectWorkspace workspace;
    workspace.loadProject(dir.at("site"));
    workspace.selectAll();
    test::ScriptedPublishPrompts prompts;
    // The model gets the loaded, fully selected workspace, the scripted message box, the prompts
    // and a program folder. It also gets the three ports.
    SeveralBoardsModel model(SeveralBoardsServices{workspace, env.box, prompts, dir.folder("program"), {}}, ports);
    model.setTarget(Target{Board::Arm, 0, 0, Drive::DataFlash});
    model.setSettings(env.settings);

    // Every port starts checked.
    for (const SeveralBoardsRow& row : model.rows())
        EXPECT_TRUE(row.checked);
    // The ARM board on DataFlash offers four commands. The second test shows that another target
    // offers a different list.
    EXPECT_EQ(model.commands().size(), 4);
    // Unchecks the middle port, index 1. Its board must then get no file and its row no log.
    model.setChecked(1, false);
    env.box.addAnswer(MsgAnswer::Yes); // go on without the configuration files, once for both
    ActivityLog::instance().setFolder(dir.folder("log"));
    appSettings().enableLogging = 1;
    // An empty string means the run started. A non-empty string is the reason start refused, as in
    // the second test.
    ASSERT_EQ(model.start(), QString());
    EXPECT_TRUE(model.isRunning());
    EXPECT_FALSE(model.canClose());
    EXPECT_FALSE(model.canStart());
    // Both checked boards run at once; allow up to 120 s for them to finish.
    ASSERT_TRUE(test::waitFor([&model] { return !model.isRunning(); }, 120000));
    EXPECT_TRUE(model.canClose());
    // The single queued answer covered both boards: the question came once for the run, not once
    // per port.
    EXPECT_EQ(env.box.count(), 1);
    for (int i : {0, 2}) {
        const SeveralBoardsRow& row = model.rows()[i];
        EXPECT_EQ(row.state, "ok") << row.log.join('\n').toStdString();
        EXPECT_EQ(row.result, "ok");
        EXPECT_EQ(row.percent, 100);
        EXPECT_FALSE(row.lastLine.isEmpty());
        // Each file holds "content of a.htm" or "content of b.htm", which is 16 bytes, hence "Sent
        // 16/16 bytes".
        EXPECT_TRUE(row.log.contains("Sent 16/16 bytes")) << row.log.join('\n').toStdString();
        EXPECT_EQ(fatFile(boards[size_t(i)]->image, "b.htm"), "content of b.htm");
    }
    // The activity log has every line with its port, and none without.
    appSettings().enableLogging = 0;
    ActivityLog::instance().setFolder(QString());
    const QString log = QString::fromUtf8(test::readAll(dir.at("log/RazozirazLog.html")));
    // (The gray trace lines quote the loader's text in brackets.)
    for (int i : {0, 2})
        EXPECT_EQ(log.count(QStringLiteral("COM%1: Sent 16/16 bytes<").arg(kFirstCom + i)), 2) << log.toStdString();
    // A line with an empty port name would read " : Sent..."; none may appear.
    EXPECT_EQ(log.count(" : Sent 16/16 bytes<"), 0) << log.toStdString();
    // The unchecked row keeps its initial empty state and log, and its board image has no a.htm.
    EXPECT_EQ(model.rows()[1].state, QString());
    EXPECT_TRUE(model.rows()[1].log.isEmpty());
    EXPECT_EQ(fatFile(boards[1]->image, "a.htm"), "<missing>");
}

TEST(SeveralBoardsModel, StartNeedsACheckedPortAndACommandOfTheBoard)
{
    test::Environment env;
    test::Scratch dir;
    ProjectWorkspace workspace;
    test::ScriptedPublishPrompts prompts;
    SeveralBoardsModel model(SeveralBoardsServices{workspace, env.box, prompts, dir.path(), {}},
                             {FleetPort{0, "/dev/null"}, FleetPort{1, "/dev/zero"}});
    // An MCS-51 board on RAM offers only two commands, and FormatDisk is not one of them.
    model.setTarget(Target{Board::Mcs51, 0, 0, Drive::Ram});
    EXPECT_EQ(model.commands(), (QList<FleetCommand>{FleetCommand::PublishProject, FleetCommand::FirmwareUpgrade}));
    model.setCommand(FleetCommand::FormatDisk);
    // A command the board does not offer blocks start even with ports checked.
    EXPECT_FALSE(model.canStart());
    model.setCommand(FleetCommand::FirmwareUpgrade);
    EXPECT_TRUE(model.canStart());
    model.setChecked(0, false);
    model.setChecked(1, false);
    // With no port checked, start is refused too. start() then returns its reason and asks the
    // user nothing.
    EXPECT_FALSE(model.canStart());
    EXPECT_FALSE(model.start().isEmpty());
    EXPECT_EQ(env.box.count(), 0);
}

int main(int argc, char** argv)
{
    // Created before the tests, so Qt objects in them have an application and can process events.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
