// The 8051 board's publish: the selection built into a FAT image on a
// virtual drive and sent whole to the simulated board.
#include "platform/ScriptedMessageBox.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace razo;
using test::fatFile;

namespace {

// The simulator listens as COM43. Targets here hold kCom - 1 as their second value, and -1 where
// no port is chosen.
constexpr int kCom = 43;

// The builder's drive table and the temporary image in folders of the test.
struct PrivateFolders {
    // The QTemporaryDir removes the folder when the struct goes out of scope.
    QTemporaryDir dir;
    PrivateFolders()
    {
        // Access is limited to the owner, as the XDG base directory specification requires for a
        // runtime folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
        // The image builder's temporary images go under this cache folder. Tests read it back
        // through XDG_CACHE_HOME.
        qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toLocal8Bit());
    }
};

} // namespace

TEST(DiskImagePublish, SelectionArrivesAsOneImage)
{
    PrivateFolders folders;
    SimBoard sim(kCom, {"--board", "tessel2:rate=115200", "--disk-size", "64"});
    ASSERT_TRUE(sim.running());
    // The 8051 target uses the RAM drive. The image goes whole to the simulator listening as
    // COM43.
    test::PublishStack stack({Board::Mcs51, kCom - 1, 0, Drive::Ram});
    stack.programFolder = QString::fromLatin1(RAZO_BIN_DIR); // filedisk and the formatter
    // The stack is rebuilt once programFolder points at the build's binary folder.
    stack.rebuild();
    stack.project({"index.htm", "logo.gif", "secret.txt", "config.txt", "config1.txt", "password.txt"});
    // The hidden flag must survive into the image: fatAttributes lists 'H' for secret.txt.
    test::makeHidden(stack.site("secret.txt"));
    stack.dir.write("site/big.txt", test::pattern(40000)); // 32 KB is too small now
    // big.txt is written after project(), so the list is refreshed before selectAll picks it up.
    stack.workspace.refreshList();
    stack.workspace.selectAll();
    stack.commands->publishProject();
    // publishProject returns while the work continues. waitIdle waits for the operation to end.
    ASSERT_TRUE(stack.waitIdle());
    // A successful run does not keep the dialog open. On failure, the collected progress lines are
    // printed.
    EXPECT_FALSE(stack.progress.keepOpen()) << stack.lines.join('\n').toStdString();
    EXPECT_TRUE(stack.lines.contains("Creating file and mounting disk."));
    EXPECT_TRUE(stack.lines.contains("Formatting Virtual Disk"));
    EXPECT_TRUE(stack.lines.contains("Copying all files to virtual disk."));
    EXPECT_TRUE(test::fsckClean(sim.diskPath()));
    for (const QString name : {"index.htm", "logo.gif", "config.txt"})
        EXPECT_EQ(fatFile(sim.diskPath(), name), test::readAll(stack.site(name))) << name.toStdString();
    EXPECT_EQ(fatFile(sim.diskPath(), "big.txt"), test::pattern(40000));
    EXPECT_TRUE(test::fatAttributes(sim.diskPath(), "secret.txt").contains('H'));
    // The temporary image goes once it is on the board.
    EXPECT_TRUE(QDir(qEnvironmentVariable("XDG_CACHE_HOME") + "/Harkel/Razoziraz/DiskImage")
                    .entryList(QDir::Files | QDir::Hidden | QDir::System)
                    .isEmpty());
}

// The builder is replaced by a lambda that returns `builds`. The first publish fails in the build.
// The second builds, but the target has no port. Both runs must use distinct image paths in the
// DiskImage cache folder, and neither may leave a file there.
TEST(DiskImagePublish, EachRunBuildsItsOwnImageAndNoneStaysWhenNothingIsSent)
{
    PrivateFolders folders;
    const QString folder = qEnvironmentVariable("XDG_CACHE_HOME") + "/Harkel/Razoziraz/DiskImage";
    test::PublishStack stack({Board::Mcs51, -1, 0, Drive::Ram}); // no port to send to
    stack.project({"index.htm", "config.txt", "config1.txt", "password.txt"});
    QStringList images;
    bool builds = false;
    stack.commands->setDiskImageBuilder([&](const QString& image, const QStringList&, qint64 size) {
        images << image;
        // The image file already exists at the requested size when the builder is called.
        EXPECT_EQ(QFileInfo(image).size(), size);
        return builds;
    });
    stack.workspace.selectAll();
    stack.commands->publishProject(); // the build fails
    builds = true;
    stack.commands->publishProject(); // built, but there is no port
    EXPECT_TRUE(stack.lines.contains("You didn't select COM port or your PC doesn't have communication port."));
    ASSERT_EQ(images.size(), 2);
    EXPECT_NE(images[0], images[1]);
    for (const QString& image : images)
        EXPECT_EQ(QFileInfo(image).path(), folder);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

TEST(DiskImagePublish, StopInsideTheImageSaysTheDiskIsIncomplete)
{
    PrivateFolders folders;
    SimBoard sim(kCom, {"--board", "tessel2:rate=115200", "--disk-size", "64"});
    ASSERT_TRUE(sim.running());
    test::PublishStack stack({Board::Mcs51, kCom - 1, 0, Drive::Ram});
    stack.programFolder = QString::fromLatin1(RAZO_BIN_DIR);
    stack.rebuild();
    stack.project({"index.htm", "config.txt", "config1.txt", "password.txt"});
    stack.workspace.selectAll();
    // Close-when-finished is set, so the dialog still being visible afterwards shows that the stop
    // kept it open.
    stack.progress.setCloseWhenFinished(true);
    QObject::connect(&stack.progress, &ProgressModel::lineAdded, [&stack](const QString& line) {
        // The stop is asked from the progress line reporting the 512-byte write at 000400. With
        // 512-byte blocks at 000000, 000200 and 000400, that is the third block, partway into the
        // copy.
        if (line.startsWith("Success writing 512 bytes, 000400"))
            stack.progress.stop();
    });
    stack.commands->publishProject();
    ASSERT_TRUE(stack.waitIdle());
    EXPECT_EQ(stack.lines.filter("STOPPED"),
              QStringList{"Copying disk image: STOPPED. The board's disk is incomplete; publish the project again."})
        << stack.lines.join('\n').toStdString();
    EXPECT_TRUE(stack.progress.keepOpen());
    EXPECT_TRUE(stack.progress.isVisible());
    EXPECT_FALSE(stack.operation.isBusy());
}

// 524288 bytes (512 KB) is built. 524289 bytes already needs the 1024 KB image named in the
// message, and is refused before the builder runs.
TEST(DiskImagePublish, AnImageBeyondWhatTheLoaderWritesIsRefused)
{
    // The MultiMediaCard's capacity is 32 MB, the loader writes 512 KB.
    struct Row {
        qint64 selected;
        bool built;
    } rows[] = {{524288, true}, {524289, false}};
    for (const Row& row : rows) {
        test::PublishStack stack({Board::Mcs51, kCom - 1, 2, Drive::Mmc});
        stack.project({"config.txt", "config1.txt", "password.txt"});
        // The configuration files' sizes are subtracted so that big.bin brings the selection to
        // exactly row.selected. For example, 60 bytes of configuration gives a big.bin of 524228
        // bytes.
        const qint64 configBytes = QFileInfo(stack.site("config.txt")).size() +
                                   QFileInfo(stack.site("config1.txt")).size() +
                                   QFileInfo(stack.site("password.txt")).size();
        stack.dir.sized("site/big.bin", row.selected - configBytes);
        stack.workspace.refreshList();
        stack.workspace.selectAll();
        int builds = 0;
        // The counting builder returns false, so nothing is sent in either row.
        stack.commands->setDiskImageBuilder([&builds](const QString&, const QStringList&, qint64) {
            ++builds;
            return false;
        });
        stack.commands->publishProject();
        EXPECT_EQ(builds, row.built ? 1 : 0) << row.selected;
        if (!row.built) {
            EXPECT_EQ(stack.messages(), QStringList{"The selected files need a disk image of 1024 KB, but the board's "
                                                    "loader writes at most 512 KB. Select fewer files."});
            EXPECT_FALSE(stack.progress.isVisible());
        }
    }
}

// "index.html" has a four-letter extension and "averylongname.htm" a 13-letter base, so both are
// listed, each followed by a newline. "ok.htm" passes.
TEST(DiskImagePublish, LongNamesAreRefused)
{
    test::PublishStack stack({Board::Mcs51, kCom - 1, 0, Drive::Ram});
    stack.project({"index.html", "ok.htm", "averylongname.htm"});
    stack.workspace.selectAll();
    stack.commands->publishProject();
    EXPECT_EQ(stack.messages().last(), "File names must not be longer than 8.3 format. The following file names are "
                                       "invalid:\naverylongname.htm\nindex.html\n");
    EXPECT_FALSE(stack.progress.isVisible());
}

// A QCoreApplication lives for the whole run, because the tests rely on signals, event processing
// and qApp.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
