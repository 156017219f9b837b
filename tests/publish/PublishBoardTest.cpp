// Serial publishing end to end: the publish commands and the upload worker
// against the simulated ARM board, checking what arrived on its disk.
#include "core/ActivityLog.h"
#include "core/RecentProjects.h"
#include "platform/FileAttributes.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

using namespace razo;
using test::fatAttributes;
using test::fatFile;

namespace {

constexpr int kCom = 41;

// Only Mmc selects 1 in the third field; any other drive gives 0. For example, armTarget() is
// {Arm, 40, 0, DataFlash}.
Target armTarget(Drive drive = Drive::DataFlash) { return {Board::Arm, kCom - 1, drive == Drive::Mmc ? 1 : 0, drive}; }

} // namespace

TEST(FilesPublish, SelectedFilesArriveAndHiddenStaysHidden)
{
    test::FormattedBoard board(kCom);
    ASSERT_TRUE(board.sim->running());
    test::PublishStack stack(armTarget());
    stack.project({"index.htm", "secret.txt", "style.css"});
    // The hidden DOS bit is set on the local copy; the board copy is checked for it below.
    setDosBits(stack.site("secret.txt"), kDosHidden);
    stack.dir.folder("site/img"); // folders are not sent
    // Rescans the site so the list includes the newly created files.
    stack.workspace.refreshList();
    stack.env.box.addAnswer(MsgAnswer::Yes); // go on without the configuration files
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());

    // With no file selected, the question is asked once and then every file is published.
    EXPECT_EQ(stack.prompts.noFilesAsked, 1); // nothing selected: asked, then all
    // The prompt was answered without ticking its box, so the stored setting still asks next time.
    EXPECT_TRUE(readNoFilesAlert());
    ASSERT_EQ(stack.messages().size(), 1);
    // The one message names config.txt first among the configuration files that are not selected.
    EXPECT_TRUE(stack.messages()[0].startsWith("Following files are not selected:\n\"config.txt\"\n"));
    EXPECT_EQ(fatFile(board.image, "index.htm"), "content of index.htm");
    EXPECT_EQ(fatFile(board.image, "secret.txt"), "content of secret.txt");
    EXPECT_EQ(fatFile(board.image, "style.css"), "content of style.css");
    // The hidden attribute carries over to the copy on the board's FAT disk.
    EXPECT_TRUE(fatAttributes(board.image, "secret.txt").contains('H'));
    EXPECT_FALSE(fatAttributes(board.image, "index.htm").contains('H'));
    EXPECT_TRUE(stack.lines.contains("Check hard drive status..."));
    EXPECT_TRUE(stack.lines.contains("Hard drive is ready."));
    // A clean run lets the dialog close, stops the progress and frees the operation.
    EXPECT_FALSE(stack.progress.keepOpen());
    EXPECT_FALSE(stack.progress.isRunning());
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(FilesPublish, ChecksStopBeforeAnythingIsSent)
{
    // No board is started: every case below must stop in the checks before the port is used, which
    // the empty log at the end confirms.
    test::PublishStack stack(armTarget());
    stack.project({"a.htm"});
    stack.dir.sized("site/big.bin", 1048576);
    stack.workspace.refreshList();

    // Exactly 1 MB fits the DataFlash; one byte more does not.
    stack.workspace.setSelectedNames({"big.bin", "a.htm"});
    // big.bin is 1048576 bytes and a.htm's "content of a.htm" is 16 more, 1048592 in total, so the
    // size check refuses.
    stack.commands->publishProject();
    EXPECT_EQ(stack.messages().last(), "Selected file(s) size exceeds the selected disk image size.");
    // The configuration question answered No.
    stack.workspace.setSelectedNames({"big.bin"});
    stack.env.box.addAnswer(MsgAnswer::No);
    // big.bin alone fits, so the run only stops because continuing without the configuration files
    // was answered No.
    stack.commands->publishProject();
    EXPECT_TRUE(stack.messages().last().endsWith("Do you want to continue without these files?"));
    // "Selected no files" closed without OK, and its box ticked.
    stack.workspace.deselectAll();
    stack.prompts.noFilesOk = false;
    stack.prompts.noFilesDontShow = true;
    // Closing without OK cancels the run, and the ticked box stores the question as switched off.
    stack.commands->publishProject();
    EXPECT_FALSE(readNoFilesAlert());
    // With the question switched off, everything is selected without asking.
    stack.prompts.noFilesAsked = 0;
    stack.commands->publishProject();
    // The count stays 0 and both files are selected again, so the 1048592-byte total is refused as
    // before.
    EXPECT_EQ(stack.prompts.noFilesAsked, 1 - 1);
    EXPECT_EQ(stack.messages().last(), "Selected file(s) size exceeds the selected disk image size.");
    EXPECT_FALSE(stack.operation.isBusy());
    EXPECT_TRUE(stack.lines.isEmpty());

    // An empty list.
    test::PublishStack empty(armTarget());
    empty.project({});
    // Both commands refuse an empty list with the same message, trailing space included.
    empty.commands->publishProject();
    empty.commands->updateFilesCom();
    EXPECT_EQ(empty.messages(), QStringList(2, "No files in list! "));
}

TEST(FilesPublish, NoPortKeepsTheDialogOpen)
{
    // Port index -1 means no port was chosen.
    test::PublishStack stack({Board::Arm, -1, 0, Drive::DataFlash});
    stack.project({"config.txt", "config1.txt", "password.txt", "a.htm"});
    stack.workspace.selectAll();
    stack.commands->publishProject();
    // The only status line is the no-port message: nothing else was attempted.
    EXPECT_EQ(stack.lines, QStringList{"You didn't select COM port or your PC doesn't have communication port."});
    EXPECT_TRUE(stack.progress.keepOpen());
    EXPECT_TRUE(stack.progress.isVisible());
    EXPECT_FALSE(stack.progress.isRunning());
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(FilesPublish, AWorkerThatCannotStartLeavesTheViewReady)
{
    test::PublishStack stack(armTarget());
    stack.project({"config.txt", "config1.txt", "password.txt", "a.htm"});
    stack.workspace.selectAll();
    // The starter throws the system_error a failed thread creation raises, so the worker never
    // runs.
    stack.publishing->session.setThreadStarter([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    // No run was started, so there is nothing to wait for.
    stack.commands->publishProject(); // returns: nothing to wait for
    EXPECT_EQ(stack.lines.last(), "Couldn't create worked thread for Publishing.");
    EXPECT_EQ(stack.messages().last(), "Couldn't create worked thread for Publishing.");
    EXPECT_TRUE(stack.progress.keepOpen());
    EXPECT_FALSE(stack.progress.isRunning());
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(FilesPublish, LoaderErrorOnTheSecondFileStopsTheRun)
{
    // The board refuses the second file's info frame.
    test::FormattedBoard board(kCom, {"--fault", "status:fileinfo:2+1@1"});
    ASSERT_TRUE(board.sim->running());
    test::PublishStack stack(armTarget());
    stack.project({"a.htm", "b.htm", "c.htm"});
    stack.workspace.setSelectedNames({"a.htm", "b.htm", "c.htm"});
    stack.env.box.addAnswer(MsgAnswer::Yes);
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    // The first file arrives whole; the refusal on the second ends the run, so the third is never
    // sent.
    EXPECT_EQ(fatFile(board.image, "a.htm"), "content of a.htm");
    EXPECT_EQ(fatFile(board.image, "b.htm"), "<missing>");
    EXPECT_EQ(fatFile(board.image, "c.htm"), "<missing>");
    EXPECT_TRUE(stack.progress.keepOpen());
    EXPECT_TRUE(stack.progress.isVisible());
    // The loader's failure is kept as a non-zero error code, and the dialog stays open to show it.
    EXPECT_NE(stack.progress.errorCode(), 0);
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(FilesPublish, StopBetweenFilesEndsTheRunWithoutError)
{
    test::FormattedBoard board(kCom);
    test::PublishStack stack(armTarget());
    stack.project({"a.htm", "b.htm", "c.htm"});
    stack.workspace.setSelectedNames({"a.htm", "b.htm", "c.htm"});
    stack.env.box.addAnswer(MsgAnswer::Yes);
    // The first file's last per cent (99) is 32 of the whole bar.
    QObject::connect(&stack.progress, &ProgressModel::progressChanged, [&stack](int percent) {
        // Stopping once the first file is complete ends the run before b.htm starts.
        if (percent >= 32)
            stack.progress.stop();
    });
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    EXPECT_EQ(fatFile(board.image, "a.htm"), "content of a.htm");
    EXPECT_EQ(fatFile(board.image, "b.htm"), "<missing>");
    EXPECT_EQ(fatFile(board.image, "c.htm"), "<missing>");
    // Stopping between files is not an error, so the dialog may close.
    EXPECT_FALSE(stack.progress.keepOpen());
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(FilesPublish, StopInsideAFileNamesItAndKeepsTheDialogOpen)
{
    test::FormattedBoard board(kCom);
    test::PublishStack stack(armTarget());
    stack.project({"a.htm", "c.htm"});
    // 3000 bytes, so the file goes out in several reports and the stop lands partway through it.
    stack.dir.write("site/b.htm", test::pattern(3000));
    stack.workspace.refreshList();
    stack.workspace.setSelectedNames({"a.htm", "b.htm", "c.htm"});
    stack.env.box.addAnswer(MsgAnswer::Yes);
    // Close-when-finished is on, to show that a stop inside a file still keeps the dialog open.
    stack.progress.setCloseWhenFinished(true);
    QObject::connect(&stack.progress, &ProgressModel::lineAdded, [&stack](const QString& line) {
        // Stops at the first progress report for b.htm.
        if (line == "Sent 512/3000 bytes")
            stack.progress.stop();
    });
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    EXPECT_EQ(fatFile(board.image, "a.htm"), "content of a.htm");
    // The board keeps exactly the 512 bytes sent before the stop.
    EXPECT_EQ(fatFile(board.image, "b.htm"), test::pattern(3000).left(512));
    EXPECT_EQ(fatFile(board.image, "c.htm"), "<missing>");
    // Exactly one STOPPED line, naming the file that was cut short.
    const QStringList told = stack.lines.filter("STOPPED");
    EXPECT_EQ(told, QStringList{"Copying file [b.htm]: STOPPED. The board keeps a partly written copy of it."})
        << stack.lines.join('\n').toStdString();
    EXPECT_TRUE(stack.progress.keepOpen());
    EXPECT_TRUE(stack.progress.isVisible());
    EXPECT_FALSE(stack.progress.isRunning());
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(FilesPublish, PortVanishingMidRunEndsWithAnError)
{
    test::FormattedBoard board(kCom);
    test::PublishStack stack(armTarget());
    stack.project({"a.htm", "b.htm", "c.htm"});
    stack.workspace.setSelectedNames({"a.htm", "b.htm", "c.htm"});
    stack.env.box.addAnswer(MsgAnswer::Yes);
    // As when a USB adapter is pulled: the board is gone after the first file.
    const pid_t pid = board.sim->pid();
    QObject::connect(&stack.progress, &ProgressModel::progressChanged, [pid](int percent) {
        // Once the first file is complete, the board process is killed, the way a pulled adapter
        // leaves the port dead.
        if (percent >= 32)
            ::kill(pid, SIGKILL);
    });
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    EXPECT_EQ(fatFile(board.image, "a.htm"), "content of a.htm");
    // Losing the board is an error: the dialog stays open and the run ends without hanging.
    EXPECT_TRUE(stack.progress.keepOpen());
    EXPECT_FALSE(stack.operation.isBusy());
    EXPECT_FALSE(stack.progress.isRunning());
}

int main(int argc, char** argv)
{
    // Provides the event loop and signal handling the publish stack relies on.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
