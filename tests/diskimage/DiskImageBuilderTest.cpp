// The whole build: mount, format, copy, unmount, with the real programs and
// with stand-ins that fail in the ways the builder must handle.
#include "publish/diskimage/DiskImageBuilder.h"

#include "DiskTestSupport.h"
#include "core/Target.h"
#include "drives/VirtualDrives.h"
#include "platform/FileAttributes.h"
#include "platform/ScriptedMessageBox.h"
#include "publish/diskimage/DriveFormatter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace razo;
using namespace razo::test;

namespace {

// Each test gets its own scratch folder holding the image path. The constructor creates the
// image's folder up front. TearDown deletes the user .mtoolsrc so drive letters defined by one
// test do not carry into the next.
class BuildImage : public testing::Test {
protected:
    BuildImage() { QDir().mkpath(QFileInfo(image).path()); }
    void TearDown() override { writeUserMtoolsrc(QString()); }

    // Status lines go into lines and messages into the scripted box. Custom tools are set only
    // when a test has filled in tools.filedisk. Otherwise the builder runs with what it finds from
    // programFolder().
    bool build(const QStringList& items, qint64 size)
    {
        DiskImageBuilder builder(
            items, box, [this](const QString& line) { lines.append(line); }, programFolder(), size);
        if (!tools.filedisk.isEmpty())
            builder.setTools(tools);
        return builder.build(image);
    }

    // A stand-in that records its arguments in calls.txt and then runs `program`.
    QString recording(const QString& name, const QString& program)
    {
        // The script appends "name arguments" to calls.txt, then execs the real program with the
        // same arguments, so the exit code and output are that program's. An unmount is logged as
        // "filedisk /umount Z:".
        return scratch.script(
            name,
            QStringLiteral("echo \"%1 $*\" >> '%2'\nexec '%3' \"$@\"").arg(name, scratch.at("calls.txt"), program));
    }
    // Blank lines are dropped. If calls.txt was never written, read gives an empty array and the
    // list is empty.
    QStringList calls() const { return QString::fromUtf8(scratch.read("calls.txt")).split(u'\n', Qt::SkipEmptyParts); }

    Scratch scratch;
    // The initialiser calls scratch.at, so scratch must stay declared above image.
    QString image = scratch.at("DiskImage/image.bin");
    ScriptedMessageBox box;
    QStringList lines;
    DiskImageTools tools;
};

// The status lines of a full build, in order. Tests that fail partway compare against a prefix of
// this list.
const QStringList kBuildLines = {"Creating file and mounting disk.", "Formatting Virtual Disk",
                                 "Copying all files to virtual disk."};

// Fills the array with bytes that depend on index and seed, so files made with different seeds
// differ and can be compared byte for byte. For example, i = 1 and seed = 1 give (131 + 7) >> 3 =
// 17.
QByteArray pattern(int size, int seed)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 131 + seed * 7) >> 3);
    return data;
}

} // namespace

TEST_F(BuildImage, HoldsEverySelectedItemWithItsTreeAndHiddenFiles)
{
    Scratch project;
    const QStringList items = {
        project.write("index.htm", "<html>home</html>"),
        project.write("LOGO.GIF", pattern(20000, 1)),
        project.write("config.txt", "IP:192.168.0.10\n"),
        project.folder("img"),
        project.write("empty.txt", ""),
        project.write("boot.sys", "b"),
    };
    project.write("img/a.gif", pattern(3000, 2));
    project.write("img/deep/b.htm", pattern(700, 3));
    project.write("img/.hidden.dat", "x");
    project.folder("img/none");
    project.write("img/deep/secret.txt", "s");
    project.write("notselected.htm", "no");
    ASSERT_FALSE(setHiddenOnly(items[2]));
    ASSERT_FALSE(setHiddenOnly(project.at("img/deep/secret.txt")));
    ASSERT_FALSE(setDosBits(items[5], kDosHidden | kDosSystem));

    // Content of 40000 bytes on Mcs51 with MMC is rounded up to a 65536-byte image, which the size
    // check below confirms.
    ASSERT_TRUE(build(items, imageSizeForTarget(Board::Mcs51, Drive::Mmc, 0, 40000))) << box.lastText().toStdString();

    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(lines, kBuildLines);
    EXPECT_EQ(QFileInfo(image).size(), 65536);
    QByteArray report;
    // fsck runs with -n so it only reports. Its output is shown if the check fails.
    EXPECT_TRUE(fsckClean(image, &report)) << report.constData();
    const std::pair<const char*, QByteArray> files[] = {
        {"index.htm", "<html>home</html>"},
        {"LOGO.GIF", pattern(20000, 1)},
        {"config.txt", "IP:192.168.0.10\n"},
        {"empty.txt", ""},
        {"img/a.gif", pattern(3000, 2)},
        {"img/deep/b.htm", pattern(700, 3)},
        {"img/.hidden.dat", "x"},
        {"img/deep/secret.txt", "s"},
        {"boot.sys", "b"},
    };
    for (const auto& [path, data] : files)
        EXPECT_EQ(fileInImage(image, path), data) << path;
    // The folder is copied whole: its dot file, its hidden nested file and its empty subfolder all
    // appear, while the file that was not selected stays out.
    EXPECT_TRUE(listImage(image).contains("img/none/"));
    EXPECT_FALSE(listImage(image).contains("notselected.htm"));
    EXPECT_TRUE(attributesInImage(image, "config.txt").contains(u'H'));
    EXPECT_TRUE(attributesInImage(image, "img/deep/secret.txt").contains(u'H'));
    EXPECT_FALSE(attributesInImage(image, "index.htm").contains(u'H'));
    EXPECT_TRUE(attributesInImage(image, "boot.sys").contains(u'H'));
    EXPECT_TRUE(attributesInImage(image, "boot.sys").contains(u'S'));
    EXPECT_FALSE(attributesInImage(image, "config.txt").contains(u'S'));
    EXPECT_TRUE(vdrive::lettersInTable().empty()) << "the drive is detached";
}

// Content exactly as large as the image cannot fit, because the file system's own structures take
// part of it. The failure comes after all three status lines, so it happens while copying.
TEST_F(BuildImage, SelectionAsLargeAsTheImageDoesNotFit)
{
    Scratch project;
    const QStringList items = {project.write("big.bin", pattern(32768, 4))};
    ASSERT_FALSE(build(items, imageSizeForTarget(Board::Mcs51, Drive::Mmc, 0, 32768)));
    EXPECT_EQ(box.lastText(), "Copy to target drive failed. There is not enough free space.");
    EXPECT_EQ(lines, kBuildLines);
    EXPECT_TRUE(vdrive::lettersInTable().empty());
}

TEST_F(BuildImage, CopyFailuresNameWhatHappened)
{
    Scratch project;
    project.write("site/a.txt", "1");
    project.write("site/A.TXT", "2");
    project.write("one.htm", "1");
    // mcopy copies a selected folder whole, so an entry of another kind in
    // it cannot be left out: a device would fill the disk, a pipe block.
    project.write("tree/a.txt", "a");
    // A link to /dev/zero inside the selected folder, so copying the folder meets a device.
    ASSERT_TRUE(QFile::link("/dev/zero", project.at("tree/zero.bin")));
    const struct {
        const char* name;
        QStringList items;
        QString message;
    } cases[] = {
        {"missing item",
         {project.at("one.htm"), project.at("gone.htm")},
         "Copy failed. The system cannot find the path specified."},
        {"names equal but for case", {project.at("site")}, "Copy failed. Error No. 17"},
        {"same name twice", {project.at("one.htm"), project.at("one.htm")}, "Copy failed. Error No. 17"},
        {"device inside a folder",
         {project.at("tree")},
         "Copy failed. Error No. 22\n" + project.at("tree/zero.bin") + " is a device, not a regular file."},
    };
    for (const auto& c : cases) {
        box.clear();
        QFile::remove(image);
        // The image size is given directly as 65536 here, and each case starts with no image and a
        // cleared box.
        EXPECT_FALSE(build(c.items, 65536)) << c.name;
        EXPECT_EQ(box.lastText(), c.message) << c.name;
        EXPECT_TRUE(vdrive::lettersInTable().empty()) << c.name;
    }
}

// All 26 letters are defined as user drives, so none is free. The builder shows one message, runs
// neither tool and prints no status line.
TEST_F(BuildImage, NoFreeLetterStopsBeforeAnyTool)
{
    defineUserDrives(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    tools = {recording("filedisk", filediskPath()), recording("fatformat", formatterPath())};
    Scratch project;
    EXPECT_FALSE(build({project.write("a.htm", "a")}, 32768));
    EXPECT_EQ(box.lastText(), "No free drive!");
    EXPECT_EQ(box.count(), 1);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

// With A to F taken, the builder picks Z. The calls run in order: mount the image at 32768 bytes,
// format with /FS:FAT, then unmount.
TEST_F(BuildImage, UsesTheHighestFreeLetter)
{
    defineUserDrives(QStringLiteral("ABCDEF"));
    tools = {recording("filedisk", filediskPath()), recording("fatformat", formatterPath())};
    Scratch project;
    ASSERT_TRUE(build({project.write("a.htm", "a")}, 32768));
    const QStringList made = calls();
    ASSERT_EQ(made.size(), 3);
    // The argument between /mount and the image is not checked.
    EXPECT_TRUE(made[0].startsWith("filedisk /mount ") && made[0].endsWith(" " + image + " 32768 Z:"));
    EXPECT_EQ(made[1], "fatformat /FS:FAT Z:");
    EXPECT_EQ(made[2], "filedisk /umount Z:");
}

// Two builders run on separate threads and wait at a spin barrier so their letter searches
// overlap. The mount calls must show two different letters, and each image must hold only its own
// project's file.
TEST_F(BuildImage, BuildsAtOnceEachGetALetterAndImageOfTheirOwn)
{
    // Only filedisk is recorded. The formatter runs unwrapped.
    const DiskImageTools recorded = {recording("filedisk", filediskPath()), formatterPath()};
    Scratch projects;
    const QStringList items[2] = {{projects.write("a/a.htm", "project A")}, {projects.write("b/b.htm", "project B")}};
    const QString images[2] = {scratch.at("DiskImage/a.bin"), scratch.at("DiskImage/b.bin")};
    ScriptedMessageBox boxes[2];
    bool built[2] = {};
    std::atomic<int> ready{0};
    std::vector<std::thread> runs;
    for (int i = 0; i < 2; ++i) {
        runs.emplace_back([&, i] {
            // A null line sink, so no status lines are collected from these builders.
            DiskImageBuilder builder(items[i], boxes[i], nullptr, programFolder(), 32768);
            builder.setTools(recorded);
            ++ready;
            while (ready.load() < 2) // both search for a letter at the same moment
                std::this_thread::yield();
            built[i] = builder.build(images[i]);
        });
    }
    for (std::thread& run : runs)
        run.join();

    QStringList letters;
    for (const QString& call : calls())
        if (call.startsWith("filedisk /mount "))
            letters << call.section(u' ', -1);
    EXPECT_EQ(letters.size(), 2);
    // removeDuplicates returns how many entries it removed, so 0 means the two letters differ.
    EXPECT_EQ(letters.removeDuplicates(), 0) << letters.join(' ').toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(built[i]) << boxes[i].lastText().toStdString();
        EXPECT_EQ(fileInImage(images[i], i ? "b.htm" : "a.htm"), i ? "project B" : "project A");
        EXPECT_TRUE(fileInImage(images[i], i ? "a.htm" : "b.htm").isNull());
    }
    EXPECT_TRUE(vdrive::lettersInTable().empty());
}

// The three formatters exit with 4 after the prompt, never prompt, or prompt and then sleep. Each
// must end with exactly one "Format failed!" warning, only the first two status lines, and an
// unmount as the last call, so the builder has to give up on the sleeping one too.
TEST_F(BuildImage, FailedFormatDetachesTheDrive)
{
    const struct {
        const char* name;
        QString formatter;
    } cases[] = {
        {"formatter fails", "printf 'Proceed with Format (Y/N)? '; read a; read b; exit 4"},
        {"formatter asks nothing", "echo 'Insert a disk'; exit 0"},
        {"formatter does not end", "printf 'Proceed with Format (Y/N)? '; exec sleep 60"},
    };
    for (const auto& c : cases) {
        box.clear();
        lines.clear();
        QFile::remove(image);
        QFile::remove(scratch.at("calls.txt"));
        tools = {recording("filedisk", filediskPath()), scratch.script("fatformat", c.formatter)};
        Scratch project;
        EXPECT_FALSE(build({project.write("a.htm", "a")}, 32768)) << c.name;
        ASSERT_EQ(box.count(), 1) << c.name;
        EXPECT_EQ(box.asked().first().text, "Format failed!");
        EXPECT_EQ(box.asked().first().icon, MsgIcon::Warning);
        EXPECT_EQ(lines, kBuildLines.mid(0, 2)) << c.name;
        EXPECT_TRUE(calls().last().startsWith("filedisk /umount")) << c.name;
        EXPECT_TRUE(vdrive::lettersInTable().empty()) << c.name;
    }
}

// A formatter that cannot start gives two messages: the process error with its command line, then
// "Format failed!". The drive is still unmounted. With no user drives defined, Z: is the letter.
TEST_F(BuildImage, FormatterThatCannotStartIsNamedAndTheDriveDetached)
{
    const QString missing = scratch.at("no-such-fatformat");
    tools = {recording("filedisk", filediskPath()), missing};
    Scratch project;
    EXPECT_FALSE(build({project.write("a.htm", "a")}, 32768));
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.asked()[0].text,
              "Error creating process.\nNo such file or directory\nCommand line : \"" + missing + " /FS:FAT Z:\"");
    EXPECT_EQ(box.asked()[1].text, "Format failed!");
    EXPECT_TRUE(calls().last().startsWith("filedisk /umount"));
    EXPECT_TRUE(vdrive::lettersInTable().empty());
}

TEST(FormatVirtualDrive, NoPipesNamesTheReason)
{
    // In a child process that may open no further file.
    EXPECT_EXIT(
        {
            ScriptedMessageBox box;
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_NOFILE, &limit);
            const bool formatted = DriveFormatter(formatterPath(), box).format(u'Q');
            ::_exit(!formatted && box.count() == 1 &&
                            box.lastText() == "Error creating pipe handles: 0 0\nToo many open files"
                        ? 0
                        : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The script adds a line to tries.txt on each unmount and exits with 5 while the count is at most
// 2. So two attempts are refused and the third goes through. The builder prints one wait line for
// each refusal and then succeeds with no message.
TEST_F(BuildImage, UnmountIsRetriedWithStatusLines)
{
    // Refuses the first two unmounts, as a drive still in use would.
    const QString filedisk = scratch.script("filedisk", QStringLiteral("if [ \"$1\" = /umount ]; then\n"
                                                                       "  echo x >> '%1'\n"
                                                                       "  [ $(wc -l < '%1') -le 2 ] && exit 5\n"
                                                                       "fi\n"
                                                                       "exec '%2' \"$@\"")
                                                            .arg(scratch.at("tries.txt"), filediskPath()));
    tools = {filedisk, formatterPath()};
    Scratch project;
    ASSERT_TRUE(build({project.write("a.htm", "a")}, 32768)) << box.lastText().toStdString();
    const QStringList waits = {"Waiting for virtual drive unmount. Attempt 1...",
                               "Waiting for virtual drive unmount. Attempt 2..."};
    EXPECT_EQ(lines, kBuildLines + waits);
    EXPECT_EQ(box.count(), 0);
    EXPECT_TRUE(vdrive::lettersInTable().empty());
}

TEST_F(BuildImage, MountFailuresAreShownAndNothingElseRuns)
{
    const QString failing = scratch.script("filedisk", "exit 3");
    // The script kills itself with signal 9, so there is no exit code to collect.
    const QString killed = scratch.script("killed-filedisk", "kill -9 $$");
    // Still running after the last of the growing pauses (25.5 s in all).
    const QString hung = scratch.script("hung-filedisk", "exec sleep 120");
    // A path where no file exists, so the process cannot be created.
    const QString missing = scratch.at("no-such-filedisk");
    // For a killed process, this text is both the message and an extra status line.
    const QString noExitCode = "Couldn't get process exit code. Process terminated.";
    const struct {
        const char* name;
        QString filedisk;
        QString message;
        QStringList extraLines;
    } cases[] = {
        {"killed", killed, noExitCode, {noExitCode}},
        {"hung",
         hung,
         "filedisk.exe failed. Process terminated.(" + hung + " /mount %1 \"" + image + "\" 32768 Z:)",
         {"filedisk.exe failed. Process terminated.(" + hung + " /mount %1 \"" + image + "\" 32768 Z:)"}},
        {"exit code",
         failing,
         "Error executing filedisk.exe. Exit code is 3.\nCommand line is : " + failing + " /mount %1 \"" + image +
             "\" 32768 Z:\n\nThis error may occur if driver {WinDir}\\System32\\drivers\\filedisk.sys "
             "cannot be loaded,\nor if you did not restart your computer after installation",
         {}},
        {"cannot start",
         missing,
         "Error creating process for filedisk.exe.\nError description : No such file or directory\n"
         "Command line is : " +
             missing + " /mount %1 \"" + image + "\" 32768 Z:",
         {}},
    };
    for (const auto& c : cases) {
        box.clear();
        lines.clear();
        // A fresh counter for each case. The expected texts fill %1 with 1.
        DeviceCounter devices;
        tools = {c.filedisk, recording("fatformat", formatterPath())};
        DiskImageBuilder builder(
            {scratch.write("a.htm", "a")}, box, [this](const QString& line) { lines.append(line); }, programFolder(),
            32768);
        builder.setTools(tools);
        builder.setDeviceCounter(devices);
        EXPECT_FALSE(builder.build(image)) << c.name;
        EXPECT_EQ(box.lastText(), c.message.arg(1)) << c.name;
        QStringList expectedLines{"Creating file and mounting disk."};
        for (const QString& line : c.extraLines)
            expectedLines << (line.contains(u'%') ? line.arg(1) : line);
        EXPECT_EQ(lines, expectedLines) << c.name;
        // Only the formatter is recorded here, so an empty log means formatting never ran after
        // the failed mount.
        EXPECT_TRUE(calls().isEmpty()) << c.name;
    }
}
