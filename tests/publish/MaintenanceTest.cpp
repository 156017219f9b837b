// Firmware Upgrade, Format Disk, Copy Configuration Files and the disk check
// with its offer to format, end to end through the simulated boards.
#include "platform/ScriptedMessageBox.h"
#include "platform/ThreadCallQueue.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace razo;
using test::fatFile;

namespace {

// The simulated boards in this file listen as COM42. Targets hold kCom - 1 = 41.
constexpr int kCom = 42;

// The MMC drive gets 1 as the target's third value, and every other drive 0.
Target armTarget(Drive drive = Drive::DataFlash) { return {Board::Arm, kCom - 1, drive == Drive::Mmc ? 1 : 0, drive}; }

// A message box that asks on the user-interface thread as the window's does:
// a worker's question waits there while that thread goes on with its events.
class UiThreadBox : public MessageBox {
public:
    explicit UiThreadBox(MsgAnswer answer) : m_answer(answer) {}
    MsgAnswer ask(const MessageRequest& request) override
    {
        // The answer starts as the declining one for the request's buttons. It becomes m_answer
        // only inside the call made through m_uiCalls.
        MsgAnswer answer = decliningAnswer(request.buttons);
        m_uiCalls.run([&] {
            asked << request.text;
            // This records whether the question was asked on the application's main thread. A test
            // checks it after a publish has asked from its worker.
            onUiThread = QThread::currentThread() == qApp->thread();
            answer = m_answer;
        });
        return answer;
    }
    // The text of every question, in the order asked.
    QStringList asked;
    bool onUiThread = false;

private:
    MsgAnswer m_answer;
    ThreadCallQueue m_uiCalls;
};

// The publishing stack with a box of its own.
struct Stack : test::PublishStack {
    // The stack is rebuilt with this box, so the commands ask their questions through it.
    explicit Stack(MessageBox& box, Target target = armTarget()) : test::PublishStack(target) { rebuild(&box); }
};

// Two preformatted images, disk_1M.bin and disk_256K.bin, are put where the format looks for them
// under the program folder.
void makePreformattedImages(const QString& programFolder)
{
    QDir().mkpath(programFolder + "/FormattedDiskImages");
    test::makeFatImage((programFolder + "/FormattedDiskImages/disk_1M.bin").toStdString());
    test::makeFatImage((programFolder + "/FormattedDiskImages/disk_256K.bin").toStdString(), "256K");
}

// The 32 MB image that an MMC card of the default disk size takes: only its
// size matters here, since it must never reach the board.
void makeLargePreformattedImage(const QString& programFolder)
{
    QDir().mkpath(programFolder + "/FormattedDiskImages");
    QFile image(programFolder + "/FormattedDiskImages/disk_32M.bin");
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    // 32 << 20 is 33554432 bytes, or 32 MB, the same 32768 KB quoted in the refusal below.
    ASSERT_TRUE(image.resize(qint64(32) << 20));
    // Something past what the loader writes: a volume the board would lose part of.
    ASSERT_TRUE(image.seek((qint64(32) << 20) - 512));
    ASSERT_EQ(image.write("in the last sector"), 18);
}

// Answers STOP from the moment the progress dialog shows `line` (a prefix).
void stopAtLine(test::PublishStack& stack, const QString& line)
{
    // Close-when-finished is set, so a dialog still visible at the end proves the stop kept it
    // open.
    stack.progress.setCloseWhenFinished(true);
    // `line` is captured by value because the connection outlives this call. `stack` must outlive
    // the connection, which it does, since the progress model belongs to it.
    QObject::connect(&stack.progress, &ProgressModel::lineAdded, [&stack, line](const QString& added) {
        if (added.startsWith(line))
            stack.progress.stop();
    });
}

} // namespace

TEST(DiskCheck, UnformattedDiskFormattedWhenTheUserAgrees)
{
    // The simulator started without extra arguments provides an unformatted disk, so the publish
    // first offers to format it.
    SimBoard sim(kCom); // a new, unformatted disk
    ASSERT_TRUE(sim.running());
    UiThreadBox box(MsgAnswer::Yes);
    Stack stack(box);
    makePreformattedImages(stack.programFolder);
    stack.project({"config.txt", "config1.txt", "password.txt", "a.htm"});
    stack.workspace.selectAll();
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    // The worker's question ran on the main thread, as the window's box would ask.
    EXPECT_TRUE(box.onUiThread);
    EXPECT_EQ(box.asked.last(), "The target disk is not formatted. Do you want to format it?\r\n"
                                "IMPORTANT: All the data on target disk will be erased.");
    EXPECT_TRUE(stack.lines.contains("Hard drive is not ready. Try to format it."));
    EXPECT_TRUE(stack.lines.contains("Formatting target drive..."));
    EXPECT_TRUE(stack.lines.contains("Hard drive was formatted successfully."));
    // After the format the publish goes on, so a.htm arrives and the volume checks clean.
    EXPECT_EQ(fatFile(sim.diskPath(), "a.htm"), "content of a.htm");
    EXPECT_TRUE(test::fsckClean(sim.diskPath()));
    EXPECT_FALSE(stack.progress.keepOpen());
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(DiskCheck, UnformattedDiskLeftAloneWhenTheUserDeclines)
{
    SimBoard sim(kCom);
    UiThreadBox box(MsgAnswer::No);
    Stack stack(box);
    makePreformattedImages(stack.programFolder);
    stack.project({"config.txt", "config1.txt", "password.txt", "a.htm"});
    stack.workspace.selectAll();
    const std::vector<unsigned char> before = sim.disk();
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    // On "No", not a byte of the disk changes and no format line appears.
    EXPECT_EQ(sim.disk(), before);
    EXPECT_FALSE(stack.lines.contains("Formatting target drive..."));
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(DiskCheck, AStoppedFormatSaysTheDiskIsIncomplete)
{
    const QString told = "Formatting: STOPPED. The board's disk is incomplete; format it again.";
    // The stop is asked at the third 512-byte block (offset 000400). The same helper serves both
    // the format offered by a publish and the Format Disk command.
    auto stopOnThirdBlock = [](Stack& stack) {
        stack.progress.setCloseWhenFinished(true);
        QObject::connect(&stack.progress, &ProgressModel::lineAdded, [&stack](const QString& line) {
            if (line.startsWith("Success writing 512 bytes, 000400"))
                stack.progress.stop();
        });
    };
    {
        // Offered by the publish, on an unformatted disk.
        SimBoard sim(kCom);
        ASSERT_TRUE(sim.running());
        UiThreadBox box(MsgAnswer::Yes);
        Stack stack(box);
        makePreformattedImages(stack.programFolder);
        stack.project({"config.txt", "config1.txt", "password.txt", "a.htm"});
        stack.workspace.selectAll();
        stopOnThirdBlock(stack);
        stack.commands->publishProject();
        ASSERT_TRUE(stack.waitIdle());
        EXPECT_FALSE(stack.lines.contains("Hard drive was formatted successfully."))
            << stack.lines.join('\n').toStdString();
        // Exactly one STOPPED line is expected, the format's own. The dialog stays open and
        // visible although close-when-finished is set.
        EXPECT_EQ(stack.lines.filter("STOPPED"), QStringList{told}) << stack.lines.join('\n').toStdString();
        EXPECT_TRUE(stack.progress.keepOpen());
        EXPECT_TRUE(stack.progress.isVisible());
        EXPECT_FALSE(stack.operation.isBusy());
    }
    {
        // Format Disk.
        SimBoard sim(kCom);
        ASSERT_TRUE(sim.running());
        ScriptedMessageBox box({MsgAnswer::Yes});
        Stack stack(box);
        makePreformattedImages(stack.programFolder);
        stopOnThirdBlock(stack);
        stack.commands->formatDisk();
        ASSERT_TRUE(stack.waitIdle());
        EXPECT_EQ(stack.lines.filter("STOPPED"), QStringList{told}) << stack.lines.join('\n').toStdString();
        EXPECT_TRUE(stack.progress.keepOpen());
        EXPECT_TRUE(stack.progress.isVisible());
    }
}

TEST(DiskCheck, AFormatStoppedBeforeTheEraseLeavesTheDiskAndSendsNoFile)
{
    SimBoard sim(kCom); // a new, unformatted disk
    ASSERT_TRUE(sim.running());
    UiThreadBox box(MsgAnswer::Yes);
    Stack stack(box);
    makePreformattedImages(stack.programFolder);
    stack.project({"config.txt", "config1.txt", "password.txt", "a.htm"});
    stack.workspace.selectAll();
    const std::vector<unsigned char> before = sim.disk();
    // The stop comes as soon as the format starts, before any block is erased or written.
    stopAtLine(stack, "Formatting target drive...");
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    const std::string lines = stack.lines.join('\n').toStdString();
    EXPECT_TRUE(sim.disk() == before) << lines;
    EXPECT_TRUE(stack.lines.contains("Download is canceled by the user request.")) << lines;
    EXPECT_TRUE(stack.lines.contains("Hard drive was not formatted.")) << lines;
    EXPECT_FALSE(stack.lines.contains("Hard drive was formatted successfully.")) << lines;
    EXPECT_TRUE(stack.lines.filter("STOPPED").isEmpty()) << lines;
    // The disk is unchanged, the cancel and "not formatted" lines appear, no STOPPED line is
    // shown, and no line mentions a.htm, since the publish sends no file.
    EXPECT_TRUE(stack.lines.filter("a.htm").isEmpty()) << lines;
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(FormatDisk, AnImageLargerThanTheLoaderWritesIsRefusedBeforeAnythingIsSent)
{
    // The MMC default needs the 32768 KB image, but the loader writes at most 4096 KB. The text
    // tells the user to choose 4096 KB or less.
    const QString refusal = "The disk size needs a formatted disk image of 32768 KB, but the board's loader writes "
                            "at most 4096 KB. Choose a disk size of at most 4096 KB.";
    {
        // Format Disk.
        SimBoard sim(kCom);
        ASSERT_TRUE(sim.running());
        ScriptedMessageBox box({MsgAnswer::Yes});
        Stack stack(box, armTarget(Drive::Mmc));
        makeLargePreformattedImage(stack.programFolder);
        const std::vector<unsigned char> before = sim.disk();
        stack.commands->formatDisk();
        ASSERT_TRUE(stack.waitIdle());
        // For Format Disk the refusal is the dialog's only line. The disk stays as it was and the
        // operation ends idle.
        EXPECT_EQ(stack.lines.join('\n').toStdString(), refusal.toStdString());
        EXPECT_TRUE(stack.progress.isVisible());
        EXPECT_FALSE(stack.operation.isBusy());
        EXPECT_TRUE(sim.disk() == before);
    }
    {
        // Offered by the publish, on an unformatted disk.
        SimBoard sim(kCom);
        ASSERT_TRUE(sim.running());
        UiThreadBox box(MsgAnswer::Yes);
        Stack stack(box, armTarget(Drive::Mmc));
        makeLargePreformattedImage(stack.programFolder);
        stack.project({"config.txt", "config1.txt", "password.txt", "a.htm"});
        stack.workspace.selectAll();
        const std::vector<unsigned char> before = sim.disk();
        stack.commands->publishProject();
        ASSERT_TRUE(stack.waitIdle());
        const std::string lines = stack.lines.join('\n').toStdString();
        // Through the publish, the refusal is followed by "Hard drive was not formatted.", no
        // erase is reported, and the dialog is kept open.
        EXPECT_TRUE(stack.lines.contains(refusal)) << lines;
        EXPECT_TRUE(stack.lines.contains("Hard drive was not formatted.")) << lines;
        EXPECT_FALSE(stack.lines.contains("Hard Drive Erase OK")) << lines;
        EXPECT_TRUE(stack.progress.keepOpen());
        EXPECT_TRUE(sim.disk() == before);
    }
}

TEST(FormatDisk, WritesThePreformattedImageOfTheDiskSize)
{
    SimBoard sim(kCom);
    ScriptedMessageBox box({MsgAnswer::Yes});
    Stack stack(box);
    makePreformattedImages(stack.programFolder);
    // A disk size of 256 selects disk_256K.bin from the preformatted images.
    stack.settings.diskSize = 256;
    stack.commands->formatDisk();
    ASSERT_TRUE(stack.waitIdle());
    EXPECT_EQ(box.asked().first().text,
              "Are you sure about formatting the DATAFLASH on Tarvimax? All the data on DATAFLASH will be erased.");
    const std::vector<unsigned char> image = SimBoard::readFile(
        (stack.programFolder + "/FormattedDiskImages/disk_256K.bin").toStdString());
    const std::vector<unsigned char> disk = sim.disk();
    ASSERT_GE(disk.size(), image.size());
    // The disk must begin with every byte of the 256K image. The disk may be longer than the
    // image.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), disk.begin()));
    EXPECT_FALSE(stack.commands->deleteAfterUpload());
    // The preformatted image is not deleted after upload and is still on disk afterwards.
    EXPECT_TRUE(QFile::exists(stack.programFolder + "/FormattedDiskImages/disk_256K.bin"));
    EXPECT_FALSE(stack.progress.keepOpen());
}

TEST(FormatDisk, DeclinedOrMissingImageSendsNothing)
{
    // The first format is declined. The second is accepted, but this program folder has no
    // preformatted images.
    ScriptedMessageBox box({MsgAnswer::No, MsgAnswer::Yes});
    Stack stack(box, armTarget(Drive::Mmc));
    stack.commands->formatDisk();
    EXPECT_EQ(box.asked().first().text,
              "Are you sure about formatting the MMC on Tarvimax? All the data on MMC will be erased.");
    EXPECT_FALSE(stack.progress.isVisible());
    stack.commands->formatDisk(); // no preformatted images in this program folder
    EXPECT_EQ(stack.lines, QStringList{"Cannot format the disk because the preformatted image is missing."});
    EXPECT_TRUE(stack.progress.isVisible());
    // With nothing uploaded, deleteAfterUpload stays true, unlike after a successful format or
    // configuration copy.
    EXPECT_TRUE(stack.commands->deleteAfterUpload());
}

TEST(CopyConfig, MissingFilesAreMadeInTheDialogThenAllFourSent)
{
    test::FormattedBoard board(kCom);
    ASSERT_TRUE(board.sim->running());
    ScriptedMessageBox box;
    Stack stack(box);
    stack.project({"a.htm", "config.txt"});
    // The site lacks config1.txt and password.txt. The configuration dialog is shown and accepts,
    // which creates the missing files before all four are sent.
    stack.prompts.configureOk = true;
    stack.commands->copyConfigFiles();
    ASSERT_TRUE(stack.waitIdle());
    EXPECT_EQ(box.asked().first().text, "Web server is not configured yet. Please create web server configuration.");
    // site("") ends in "/". The regular expression drops that separator to compare with the folder
    // given to the dialog.
    EXPECT_EQ(stack.prompts.configured, QStringList{stack.site("")}.replaceInStrings(QRegularExpression("/$"), ""));
    for (const char* name : {"config.txt", "config1.txt", "password.txt", "config_ftp.txt"})
        EXPECT_EQ(fatFile(board.image, name), test::readAll(stack.site(name))) << name;
    // Only configuration files are sent: a.htm stays off the board.
    EXPECT_EQ(fatFile(board.image, "a.htm"), "<missing>");
    EXPECT_FALSE(stack.commands->deleteAfterUpload());
    EXPECT_FALSE(stack.operation.isBusy());
}

TEST(CopyConfig, CancelledDialogSendsNothing)
{
    ScriptedMessageBox box;
    Stack stack(box);
    stack.project({"a.htm"});
    stack.commands->copyConfigFiles();
    // configureOk is not set, so the dialog opens once and sends nothing. The stack stays idle and
    // no progress is shown.
    EXPECT_EQ(stack.prompts.configured.size(), 1);
    EXPECT_FALSE(stack.operation.isBusy());
    EXPECT_FALSE(stack.progress.isVisible());
    EXPECT_TRUE(stack.commands->deleteAfterUpload());

    Stack noProject(box);
    noProject.commands->copyConfigFiles();
    // A stack without a project refuses before opening any dialog.
    EXPECT_EQ(box.lastText(), "Please select directory first");
    EXPECT_FALSE(noProject.operation.isBusy());
}

// The ARM firmware path does not depend on the drive. The hex is written at address 0, and the
// flash must match it everywhere except word 5.
TEST(Firmware, ArmBoardIsProgrammedFromTheFirmwareFolder)
{
    SimBoard sim(kCom);
    ASSERT_TRUE(sim.running());
    ScriptedMessageBox box;
    Stack stack(box, armTarget(Drive::Mmc)); // the drive does not matter
    const QByteArray hex = test::pattern(6000, 3);
    const std::vector<unsigned char> code(hex.begin(), hex.end());
    test::writeIntelHex(stack.programFolder + "/Firmware/TARVI-ARM/tarvimax.hex", 0, hex);
    EXPECT_EQ(stack.commands->firmwarePath(), stack.programFolder + "/Firmware/TARVI-ARM/tarvimax.hex");
    stack.commands->firmwareUpgrade();
    // Running before its thread could say so: waiting for the end cannot miss it.
    EXPECT_TRUE(stack.operation.isBusy());
    ASSERT_TRUE(stack.waitIdle());
    EXPECT_FALSE(stack.progress.keepOpen()) << stack.lines.join("\n").toStdString();
    const std::vector<unsigned char> flash = sim.flash();
    ASSERT_GE(flash.size(), size_t(code.size()));
    // Word 5 of the vectors is the boot loader's checksum, fixed while programming.
    EXPECT_TRUE(std::equal(code.begin(), code.begin() + 0x14, flash.begin()));
    EXPECT_TRUE(std::equal(code.begin() + 0x18, code.end(), flash.begin() + 0x18));
    // The eight little-endian words from 0x00 to 0x1F are added in 32-bit arithmetic. The checksum
    // in word 5 must make the wrapped total exactly 0.
    quint32 sum = 0;
    for (int word = 0; word < 8; ++word)
        sum += quint32(flash[word * 4]) | quint32(flash[word * 4 + 1]) << 8 | quint32(flash[word * 4 + 2]) << 16 |
               quint32(flash[word * 4 + 3]) << 24;
    EXPECT_EQ(sum, 0u);
}

TEST(Firmware, Mcs51BoardTakesTheFileOfItsDrive)
{
    SimBoard sim(kCom, {"--board", "tessel2:rate=115200"});
    ASSERT_TRUE(sim.running());
    ScriptedMessageBox box;
    // On an 8051 with the MMC drive, the firmware comes from TARVI-MMC/web_MMC.hex, written at
    // 0x30.
    Stack stack(box, {Board::Mcs51, kCom - 1, 2, Drive::Mmc});
    const QByteArray hex = test::pattern(64, 5);
    const std::vector<unsigned char> code(hex.begin(), hex.end());
    test::writeIntelHex(stack.programFolder + "/Firmware/TARVI-MMC/web_MMC.hex", 0x30, hex);
    EXPECT_EQ(stack.commands->firmwarePath(), stack.programFolder + "/Firmware/TARVI-MMC/web_MMC.hex");
    stack.commands->firmwareUpgrade();
    // Running before its thread could say so: waiting for the end cannot miss it.
    EXPECT_TRUE(stack.operation.isBusy());
    // The wait here is given 120000 rather than waitIdle's default.
    ASSERT_TRUE(stack.waitIdle(120000));
    EXPECT_FALSE(stack.progress.keepOpen()) << stack.lines.join("\n").toStdString();
    const std::vector<unsigned char> flash = sim.flash();
    ASSERT_GE(flash.size(), size_t(0x30 + code.size()));
    EXPECT_TRUE(std::equal(code.begin(), code.end(), flash.begin() + 0x30));
}

// 6000 bytes take two 4096-byte blocks, 00000000–00000FFF and 00001000–00001FFF. A stop before the
// first block leaves the flash as it was and shows no STOPPED line. A stop after the first block
// reports an incomplete program and keeps the dialog open.
TEST(Firmware, AStopAfterTheFirstWrittenBlockSaysTheProgramIsIncomplete)
{
    const QString told = "Upgrading firmware: STOPPED. The board's program is incomplete; upgrade the firmware again.";
    const QByteArray hex = test::pattern(6000, 3);
    struct Row {
        const char* stopAt;
        bool cutShort;
    } rows[] = {
        {"Downloading '", false},                                // before the first block
        {"Success writing 4096 bytes, 00000000-00000FFF", true}, // one block of two
    };
    for (const Row& row : rows) {
        SimBoard sim(kCom);
        ASSERT_TRUE(sim.running());
        ScriptedMessageBox box;
        Stack stack(box, armTarget());
        test::writeIntelHex(stack.programFolder + "/Firmware/TARVI-ARM/tarvimax.hex", 0, hex);
        const std::vector<unsigned char> before = sim.flash();
        stopAtLine(stack, row.stopAt);
        stack.commands->firmwareUpgrade();
        // The operation must have started before waitIdle can observe its end.
        ASSERT_TRUE(test::waitFor([&] { return stack.operation.isBusy(); }, 30000));
        ASSERT_TRUE(stack.waitIdle());
        const std::string lines = stack.lines.join('\n').toStdString();
        EXPECT_TRUE(stack.lines.contains("Download is canceled by the user request.")) << row.stopAt << "\n" << lines;
        EXPECT_EQ(stack.lines.filter("STOPPED").join('\n').toStdString(), row.cutShort ? told.toStdString() : "")
            << row.stopAt << "\n"
            << lines;
        EXPECT_EQ(stack.progress.keepOpen(), row.cutShort) << row.stopAt;
        // The flash is unchanged exactly in the row that stopped before any block was written.
        EXPECT_EQ(sim.flash() == before, !row.cutShort) << row.stopAt;
    }
    {
        SimBoard sim(kCom, {"--board", "tessel2:rate=115200"});
        ASSERT_TRUE(sim.running());
        ScriptedMessageBox box;
        Stack stack(box, {Board::Mcs51, kCom - 1, 2, Drive::Mmc});
        test::writeIntelHex(stack.programFolder + "/Firmware/TARVI-MMC/web_MMC.hex", 0x30, test::pattern(64, 5));
        // 64 bytes of code are more than one 16-byte write, so stopping after the first such write
        // cuts the program short.
        stopAtLine(stack, "Success writing 16 bytes");
        stack.commands->firmwareUpgrade();
        ASSERT_TRUE(test::waitFor([&] { return stack.operation.isBusy(); }, 30000));
        ASSERT_TRUE(stack.waitIdle(120000));
        EXPECT_EQ(stack.lines.filter("STOPPED").join('\n').toStdString(), told.toStdString())
            << stack.lines.join('\n').toStdString();
        EXPECT_TRUE(stack.progress.keepOpen());
    }
}

// One box collects each refusal. A port of -1 gives the port message. An 8051 with -1 as its third
// value asks for the hardware type. EEPROM with 3 looks for TARVI-I2C/web_I2C.hex, which does not
// exist here.
TEST(Firmware, RefusedWithoutPortDriveOrFile)
{
    ScriptedMessageBox box;
    Stack noPort(box, {Board::Arm, -1, 0, Drive::DataFlash});
    noPort.commands->firmwareUpgrade();
    EXPECT_EQ(box.lastText(), "You didn't select COM port or your PC doesn't have communication port.");
    Stack noDrive(box, {Board::Mcs51, 0, -1, Drive::Mmc});
    noDrive.commands->firmwareUpgrade();
    EXPECT_EQ(box.lastText(), "Please select hardware type first");
    Stack noFile(box, {Board::Mcs51, 0, 3, Drive::Eeprom});
    noFile.commands->firmwareUpgrade();
    EXPECT_EQ(box.lastText(), QString("File %1/Firmware/TARVI-I2C/web_I2C.hex does not exist.\nCan't upgrade hardware.")
                                  .arg(noFile.programFolder));
    EXPECT_FALSE(noFile.operation.isBusy());
}

// The QCoreApplication is created before Google Test runs, for the event processing the tests use.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
