// Virtual drives: which letters are in use, the filedisk and fatformat
// programs on the private drive table, and filedisk's device numbers.
#include "drives/VirtualDrives.h"

#include "DiskTestSupport.h"
#include "RunTool.h"
#include "platform/ChildProcess.h"
#include "platform/ScriptedMessageBox.h"
#include "publish/diskimage/DiskImageBuilder.h"
#include "publish/diskimage/FilediskRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace razo;
using namespace razo::test;

namespace {

// Drives the filedisk and formatter programs and the drive-table functions through their command
// lines and results. filedisk maps a drive letter to an image file in a private mtools table, and
// the formatter writes a FAT volume into the image behind a mapped letter. mtools, fsck.fat and
// mkfs.fat then check what lands in the file. The fixture clears the user's ~/.mtoolsrc and
// deletes the table after each test, so letters defined or mapped in one test do not reach the
// next. The layout helpers read boot-sector fields straight from the image file.
QString tablePath() { return QString::fromStdString(vdrive::driveTablePath()); }

class VirtualDrives : public testing::Test {
protected:
    void TearDown() override
    {
        writeUserMtoolsrc(QString());
        QFile::remove(tablePath());
    }
    // Each test gets a fresh temporary folder for its images, removed with the fixture.
    Scratch scratch;
};

int filedisk(const QStringList& arguments, QByteArray* output = nullptr)
{
    return run(filediskPath(), arguments, output);
}

// Returns only the permission bits. If stat fails, the zeroed struct gives 0, which no expected
// mode matches.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// The answers go to the formatter's standard input, one CRLF-ended line per prompt: first the
// yes/no, then the volume label.
int formatter(const QString& letter, const QByteArray& answers, QByteArray* output)
{
    return run(formatterPath(), {"/FS:FAT", letter}, output, answers);
}

// Reads size bytes at offset at as a little-endian number, starting from the highest byte. For
// example, bytes 00 02 give 0x0200 = 512.
unsigned le(const QByteArray& bytes, int at, int size)
{
    unsigned value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// The boot sector fields that fix where everything lies, and the FAT type.
std::string layoutOf(const QString& image)
{
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly))
        return "unreadable";
    const QByteArray boot = file.read(512);
    if (boot.size() < 512)
        return "no boot sector";
    // The 16-bit total-sector field is zero when the count does not fit in 16 bits. The 32-bit
    // field is read then, as for 65536 sectors on 32 MB.
    const unsigned totalSectors = le(boot, 19, 2) ? le(boot, 19, 2) : le(boot, 32, 4);
    return QStringLiteral("%1 B/sector, %2 sectors/cluster, %3 reserved, %4 FATs of %5, %6 root entries, "
                          "%7 sectors, media %8, %9")
        .arg(le(boot, 11, 2))
        .arg(le(boot, 13, 1))
        .arg(le(boot, 14, 2))
        .arg(le(boot, 16, 1))
        .arg(le(boot, 22, 2))
        .arg(le(boot, 17, 2))
        .arg(totalSectors)
        .arg(le(boot, 21, 1), 0, 16)
        .arg(QString::fromLatin1(boot.mid(54, 8)).trimmed())
        .toStdString();
}

QByteArray bootSectorLabel(const QString& image)
{
    QFile file(image);
    // The eleven label bytes of the FAT12/16 boot sector, offsets 43 to 53, read straight from the
    // file. An unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.read(54).mid(43) : QByteArray();
}

// The FAT type dosfstools gives an image file of that size.
std::string mkfsFatType(const Scratch& scratch, qint64 size)
{
    const QString image = scratch.at("mkfs.bin");
    QFile::remove(image);
    QString mkfs = QStringLiteral("mkfs.fat");
    // Both sbin paths are tried, and a later existing one replaces an earlier one. A bare name,
    // resolved through PATH, is used only when neither exists.
    for (const char* path : {"/usr/sbin/mkfs.fat", "/sbin/mkfs.fat"}) {
        if (QFileInfo::exists(QString::fromLatin1(path)))
            mkfs = QString::fromLatin1(path);
    }
    QByteArray output;
    // mkfs.fat -C creates the file, and its last argument is the block count in KB, hence size /
    // 1024. When it fails, its output is returned in place of a type, so the comparison shows why.
    if (run(mkfs, {"-C", image, QString::number(size / 1024)}, &output) != 0)
        return output.toStdString();
    QFile file(image);
    // Bytes 54 to 61 hold the type string, such as "FAT12", trimmed of its padding.
    return file.open(QIODevice::ReadOnly) ? file.read(62).mid(54).trimmed().toStdString() : "unreadable";
}

std::string mlabel(const QString& image)
{
    QByteArray output;
    // The exit code is not checked. A failing mlabel shows as unexpected text in the comparison.
    run("mlabel", {"-s", "-i", image, "::"}, &output);
    return output.trimmed().toStdString();
}

} // namespace

TEST(DriveLetters, ReadFromMtoolsConfigurationText)
{
    const std::string text = "# drive q: in a comment\n"
                             "mtools_skip_check=1\n"
                             "drive a: file=\"/dev/fd0\" exclusive\n"
                             "DRIVE+ c: file=\"/tmp/drive d: in a name\" offset=1\n"
                             "+drive e:\n"
                             "drive f:file=\"x\"\n"
                             "drive gg: file=\"y\"\n";
    // A definition starts the line with "drive", in any case, optionally joined to a "+" before or
    // after it. It then needs a space, one letter, a colon and a space or the line's end. So
    // "drive f:file=" and "drive gg:" count for nothing, and a "drive d:" inside a comment or a
    // quoted file name is ignored. Letters come back upper case.
    EXPECT_EQ(vdrive::definedLetters(text), (std::set<char>{'A', 'C', 'E'}));
}

TEST(DriveTableFolder, RuntimeFolderElseConfigFolder)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // The table lives in the runtime folder when XDG_RUNTIME_DIR is set. Without it, the table
    // goes under the configuration folder, and without that, under ~/.config. Both variables are
    // put back at the end.
    EXPECT_EQ(vdrive::driveTablePath(), runtime.toStdString() + "/razoziraz/drives.mtoolsrc");
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(vdrive::driveTablePath(), config.toStdString() + "/Harkel/Razoziraz/drives/drives.mtoolsrc");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(vdrive::driveTableFolder(), qgetenv("HOME").toStdString() + "/.config/Harkel/Razoziraz/drives");
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("XDG_CONFIG_HOME", config);
}

// The search runs from Z downward and skips letters the user's mtools configuration defines. With
// X to Z taken it gives W, and with all 26 taken it gives none.
TEST_F(VirtualDrives, FreeLetterIsTheHighestUndefinedOne)
{
    defineUserDrives(QStringLiteral("abcdef"));
    EXPECT_EQ(findFreeDriveLetter(), QChar(u'Z'));
    defineUserDrives(QStringLiteral("xyz"));
    EXPECT_EQ(findFreeDriveLetter(), QChar(u'W'));
    defineUserDrives(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_FALSE(findFreeDriveLetter().has_value());
}

TEST_F(VirtualDrives, MountMapsTheLetterPrivatelyForMtools)
{
    // A quote and a backslash in the name check that the table entry quotes the path so mtools
    // reads it back intact.
    const QString image = scratch.at("my \"odd\\ image.bin");
    // Mounting creates the image at the given size. The table must be private to the owner (0600),
    // inside a folder only the owner can enter (0700).
    ASSERT_EQ(filedisk({"/mount", "2", image, "65536", "q:"}), 0);
    EXPECT_EQ(QFileInfo(image).size(), 65536);
    EXPECT_EQ(modeOf(tablePath()), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(tablePath()).path()), 0700u);
    EXPECT_EQ(findFreeDriveLetter(), QChar(u'Z'));
    EXPECT_EQ(vdrive::lettersInTable(), std::set<char>{'Q'});

    // mtools finds the image by the letter through the table.
    ToolOptions options;
    // MTOOLSRC points mformat at the private table instead of ~/.mtoolsrc, which is how "Q:"
    // reaches the image.
    options.environment = {{"MTOOLSRC", QFile::encodeName(tablePath())}};
    const ToolRun mformat = runTool("mformat", {"Q:"}, options);
    EXPECT_EQ(mformat.exitCode, 0) << mformat.error.constData();
    EXPECT_TRUE(fsckClean(image));

    ASSERT_EQ(filedisk({"/umount", "Q:"}), 0);
    EXPECT_TRUE(vdrive::lettersInTable().empty());
    EXPECT_TRUE(fsckClean(image)) << "unmounting keeps the image";
}

TEST_F(VirtualDrives, RefusalsLeaveEverythingAsItWas)
{
    const QString kept = scratch.write("kept.bin", QByteArray(1000, 'k'));
    defineUserDrives(QStringLiteral("m"));
    // Links planted where filedisk writes: neither the image nor the table's
    // temporary file is ever written through one.
    const QString victim = scratch.write("victim.bin", QByteArray(32768, 'v'));
    // A symbolic link in the image's place must be refused, not followed, or the victim file
    // behind it would be overwritten.
    ASSERT_TRUE(QFile::link(victim, scratch.at("link.bin")));
    const QString planted = scratch.write("planted.txt", "keep");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(tablePath()).path()));
    // The table is rewritten through a ".new" file. A link planted at that name must be replaced
    // rather than written through, so planted.txt keeps its text and the table ends up a regular
    // file.
    ASSERT_TRUE(QFile::link(planted, tablePath() + ".new"));
    ASSERT_EQ(filedisk({"/mount", "1", scratch.at("z.bin"), "32768", "Z:"}), 0);
    EXPECT_EQ(scratch.read("planted.txt"), "keep");
    EXPECT_FALSE(QFileInfo(tablePath()).isSymLink());

    struct Case {
        const char* name;
        QStringList arguments;
    };
    // Each case must exit non-zero and print a reason. The checks after the loop then show that no
    // case created, resized or mapped anything.
    const Case cases[] = {
        {"letter already mounted", {"/mount", "2", scratch.at("other.bin"), "32768", "Z:"}},
        {"letter of the user's mtools drives", {"/mount", "2", scratch.at("other.bin"), "32768", "M:"}},
        {"existing file of another size", {"/mount", "2", kept, "32768", "Y:"}},
        {"image path is a symbolic link", {"/mount", "2", scratch.at("link.bin"), "32768", "Y:"}},
        {"folder that does not exist", {"/mount", "2", scratch.at("no/such/x.bin"), "32768", "Y:"}},
        {"size not in sectors", {"/mount", "2", scratch.at("other.bin"), "1000", "Y:"}},
        {"no letter", {"/mount", "2", scratch.at("other.bin"), "32768", "Y"}},
        {"device number", {"/mount", "x", scratch.at("other.bin"), "32768", "Y:"}},
        {"unmount of a letter never mounted", {"/umount", "Y:"}},
        {"unmount of the user's drive", {"/umount", "M:"}},
        {"unknown command", {"/eject", "Z:"}},
    };
    for (const Case& c : cases) {
        QByteArray output;
        EXPECT_NE(filedisk(c.arguments, &output), 0) << c.name;
        EXPECT_FALSE(output.isEmpty()) << c.name << ": says why";
    }
    EXPECT_EQ(scratch.read("kept.bin"), QByteArray(1000, 'k'));
    EXPECT_EQ(scratch.read("victim.bin"), QByteArray(32768, 'v'));
    EXPECT_FALSE(QFileInfo::exists(scratch.at("other.bin")));
    // Only the Z mapping made before the refusals remains, and lower-case "z:" unmounts it.
    EXPECT_EQ(vdrive::lettersInTable(), std::set<char>{'Z'});
    EXPECT_EQ(filedisk({"--help"}), 0);
    EXPECT_EQ(filedisk({"/umount", "z:"}), 0);
}

TEST_F(VirtualDrives, MappingsOfEndedRunsAreFreedAtTheNextSearch)
{
    // Every letter mapped: A to W by a run that was killed, X by this
    // program, Y and Z by an earlier version that recorded no owner, Z's
    // image gone since.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QString folder = QFileInfo(tablePath()).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    QString table;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString link = folder + QStringLiteral("/%1.img").arg(QChar(letter));
        const QString image = scratch.write(QStringLiteral("%1.bin").arg(QChar(letter)), "image");
        ASSERT_TRUE(QFile::link(image, link));
        // Each mapping is a comment line "# L: device N", with an owner PID when one was recorded,
        // followed by an mtools drive line for a link to the image. Y and Z carry no owner.
        if (letter == 'Y' || letter == 'Z')
            table += QStringLiteral("# %1: device 1\n").arg(QChar(letter));
        else
            table +=
                QStringLiteral("# %1: device 1 owner %2\n").arg(QChar(letter)).arg(letter == 'X' ? ::getpid() : ended);
        table += QStringLiteral("drive %1: file=\"%2\"\n").arg(QChar(letter)).arg(link);
    }
    QFile::remove(scratch.at("Z.bin"));
    QFile file(tablePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(table.toUtf8());
    file.close();

    // The search frees A to W, whose owner has ended, and frees Z, whose image is gone. X stays
    // because this process owns it, and Y stays because it has no owner but its image still
    // exists. Freeing a letter removes its link but never the image it pointed to.
    EXPECT_EQ(findFreeDriveLetter(), QChar(u'Z'));
    EXPECT_EQ(vdrive::lettersInTable(), (std::set<char>{'X', 'Y'}));
    EXPECT_FALSE(QFileInfo(folder + "/A.img").isSymLink());
    EXPECT_EQ(scratch.read("A.bin"), "image") << "freeing a mapping keeps its image";

    // A run killed after filedisk mapped its letter (here a shell that ends
    // right after) leaves the letter to the next mount.
    const QString mountAndEnd =
        QStringLiteral("'%1' /mount 1 '%2' 32768 Q:; true").arg(filediskPath(), scratch.at("killed.bin"));
    // The shell ends right after filedisk maps Q. The mapping stays in the table until a later
    // mount of Q finds its run gone and takes the letter over.
    ASSERT_EQ(run("/bin/sh", {"-c", mountAndEnd}), 0);
    EXPECT_TRUE(vdrive::lettersInTable().count('Q'));
    EXPECT_EQ(filedisk({"/mount", "2", scratch.at("next.bin"), "32768", "Q:"}), 0);
    for (const char* letter : {"Q:", "X:", "Y:"})
        EXPECT_EQ(filedisk({"/umount", letter}), 0) << letter;
}

TEST_F(VirtualDrives, ProgramsMountingAtOnceLoseNoEntry)
{
    QString letters;
    const std::set<char> used = vdrive::lettersInUse();
    // Eight letters from C to Y that nothing maps or defines, so every mount below can succeed.
    for (char letter = 'C'; letter <= 'Y' && letters.size() < 8; ++letter) {
        if (!used.count(letter))
            letters += QLatin1Char(letter);
    }
    ASSERT_EQ(letters.size(), 8);
    std::vector<std::unique_ptr<ChildProcess>> processes;
    for (QChar letter : letters) {
        auto process = std::make_unique<ChildProcess>();
        // All eight filedisk processes start before any is waited on, so their rewrites of the
        // table overlap. The table must still hold all eight letters, so none overwrites another's
        // entry.
        ASSERT_EQ(process->start(filediskPath(),
                                 {"/mount", "1", scratch.at(QString(letter) + ".bin"), "32768", QString(letter) + ":"},
                                 ChildProcess::Options{}),
                  0);
        processes.push_back(std::move(process));
    }
    for (auto& process : processes) {
        ASSERT_TRUE(process->waitForExit(-1));
        EXPECT_EQ(process->exitCode(), 0);
    }
    std::set<char> expected;
    for (QChar letter : letters)
        expected.insert(char(letter.unicode()));
    EXPECT_EQ(vdrive::lettersInTable(), expected);
    for (QChar letter : letters)
        EXPECT_EQ(filedisk({"/umount", QString(letter) + ":"}), 0);
    EXPECT_TRUE(vdrive::lettersInTable().empty());
}

TEST_F(VirtualDrives, FormatterAsksThenFormatsOnlyOnYes)
{
    const QString image = scratch.at("f.bin");
    ASSERT_EQ(filedisk({"/mount", "1", image, "131072", "R:"}), 0);

    QByteArray output;
    // Answering N exits non-zero without writing, so the image stays blank and fsck.fat finds no
    // volume.
    EXPECT_NE(run(formatterPath(), {"/FS:FAT", "R:"}, &output, "N\r\n"), 0);
    EXPECT_TRUE(output.contains("Proceed with Format (Y/N)?"));
    EXPECT_FALSE(fsckClean(image)) << "a declined format leaves the image blank";

    // A label longer than eleven characters is refused, and S: is not mapped, so both runs fail.
    EXPECT_NE(run(formatterPath(), {"/FS:FAT", "R:"}, &output, "Y\r\nTOO LONG LABEL\r\n"), 0);
    EXPECT_NE(run(formatterPath(), {"/FS:FAT", "S:"}, &output, "Y\r\n\r\n"), 0) << "not a virtual drive";
    EXPECT_TRUE(output.contains("Invalid drive letter."));

    EXPECT_EQ(run(formatterPath(), {"--help"}), 0);
    // Lower-case drive letter and answer are accepted, and the label "web" is stored upper case,
    // as mdir's "WEB" shows.
    EXPECT_EQ(run(formatterPath(), {"/FS:FAT", "r:"}, &output, "y\r\nweb\r\n"), 0) << output.constData();
    EXPECT_TRUE(output.contains("Volume label (11 characters, ENTER for none)?"));
    QByteArray report;
    EXPECT_TRUE(fsckClean(image, &report)) << report.constData();
    QByteArray listing;
    EXPECT_EQ(run("mdir", {"-i", image, "::/"}, &listing), 0);
    EXPECT_TRUE(listing.contains("Volume in drive : is WEB")) << listing.constData();
    EXPECT_EQ(filedisk({"/umount", "R:"}), 0);
}

TEST_F(VirtualDrives, FormatterMakesCleanVolumesOfEverySize)
{
    // The FAT type is mkfs.fat's; clusters as small as the type allows and
    // a small root directory on small volumes leave the room mformat left.
    struct Case {
        qint64 size;
        const char* layout;
        qint64 fits; // a file this large fits
    };
    // Each size pairs the boot-sector layout the formatter must write with a file size that must
    // still fit after formatting. For example, 32 KB holds a 27648-byte file.
    const Case cases[] = {
        {32 * 1024, "1 sectors/cluster, 1 reserved, 2 FATs of 1, 112 root entries, 64 sectors, media f8, FAT12",
         27648}, // all of it
        {64 * 1024, "1 sectors/cluster, 1 reserved, 2 FATs of 1, 112 root entries, 128 sectors, media f8, FAT12",
         60416},
        {512 * 1024, "1 sectors/cluster, 1 reserved, 2 FATs of 3, 256 root entries, 1024 sectors, media f8, FAT12",
         500000},
        {1000 * 1024, "1 sectors/cluster, 1 reserved, 2 FATs of 6, 496 root entries, 2000 sectors, media f8, FAT12",
         1000000},
        {1024 * 1024, "1 sectors/cluster, 1 reserved, 2 FATs of 6, 512 root entries, 2048 sectors, media f8, FAT12",
         1020000},
        {8 * 1024 * 1024,
         "4 sectors/cluster, 4 reserved, 2 FATs of 12, 512 root entries, 16384 sectors, media f8, FAT12", 8300000},
        {16 * 1024 * 1024,
         "1 sectors/cluster, 1 reserved, 2 FATs of 127, 512 root entries, 32768 sectors, media f8, FAT16", 16600000},
        {32 * 1024 * 1024,
         "1 sectors/cluster, 1 reserved, 2 FATs of 254, 512 root entries, 65536 sectors, media f8, FAT16", 33200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString image = scratch.at("sized.bin");
        QFile::remove(image);
        ASSERT_EQ(filedisk({"/mount", "1", image, QString::number(c.size), "P:"}), 0);

        QByteArray output;
        ASSERT_EQ(formatter("P:", "y\r\n  Web Site \r\n", &output), 0) << output.constData();
        EXPECT_TRUE(output.endsWith("\nFormat complete.\n")) << output.constData();
        QByteArray report;
        EXPECT_TRUE(fsckClean(image, &report)) << report.constData();
        const std::string layout = layoutOf(image);
        EXPECT_EQ(layout, "512 B/sector, " + std::string(c.layout));
        // The last five characters of the layout are the FAT type, compared with the type mkfs.fat
        // picks for an image of the same size.
        if (c.size > 32 * 1024) { // mkfs.fat makes nothing smaller than 52 KB
            EXPECT_EQ(layout.substr(layout.size() - 5), mkfsFatType(scratch, c.size));
        }
        // "  Web Site " is trimmed, upper-cased and padded with spaces to eleven bytes.
        EXPECT_EQ(bootSectorLabel(image), "WEB SITE   ");
        EXPECT_EQ(mlabel(image), "Volume label is WEB SITE");
        EXPECT_EQ(run("minfo", {"-i", image, "::"}, &output), 0) << output.constData();

        // The 18-byte pattern, including bytes 0x01 and 0xfe, is repeated fits / 18 + 1 times so
        // there is at least fits bytes, then cut to fits. For 27648 that is 1537 repeats, 27666
        // bytes, cut to 27648.
        const QByteArray data = QByteArray("0123456789abcdef\x01\xfe").repeated(int(c.fits / 18 + 1)).left(int(c.fits));
        const QString local = scratch.write("data.bin", data);
        ASSERT_EQ(run("mcopy", {"-i", image, local, "::/data.bin"}, &output), 0) << output.constData();
        EXPECT_EQ(fileInImage(image, "data.bin"), data);
        EXPECT_TRUE(fsckClean(image, &report)) << report.constData();

        // A second format, without a label, empties the volume.
        ASSERT_EQ(formatter("P:", "Y\r\n\r\n", &output), 0) << output.constData();
        EXPECT_TRUE(fsckClean(image, &report)) << report.constData();
        EXPECT_TRUE(listImage(image).isEmpty()) << listImage(image).join(' ').toStdString();
        EXPECT_EQ(bootSectorLabel(image), "NO NAME    ");
        EXPECT_EQ(mlabel(image), "Volume has no label");
        EXPECT_EQ(QFileInfo(image).size(), c.size);
        ASSERT_EQ(filedisk({"/umount", "P:"}), 0);
    }
}

TEST_F(VirtualDrives, FormatterRefusesImagesNoVolumeFitsAndLeavesThemAlone)
{
    struct Case {
        const char* name;
        qint64 size;
    };
    const Case cases[] = {
        {"too small", 16 * 1024},
        {"not whole sectors", 32 * 1024 + 100},
        {"beyond FAT16", 3LL * 1024 * 1024 * 1024},
    };
    const QByteArray start = QByteArray("kept").repeated(128);
    for (const Case& c : cases) {
        const QString image = scratch.at("refused.bin");
        QFile::remove(image);
        // The mount size does not matter here. The file is rewritten and resized below to the size
        // under test before the formatter runs.
        ASSERT_EQ(filedisk({"/mount", "1", image, "16384", "O:"}), 0) << c.name;
        {
            QFile file(image);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << c.name;
            file.write(start);
            // Resizing leaves a hole that reads as zeros, so the 3 GB case needs no real disk
            // space.
            ASSERT_TRUE(file.resize(c.size)) << c.name; // sparse: the big one costs no space
        }
        QByteArray output;
        EXPECT_NE(formatter("O:", "y\r\n\r\n", &output), 0) << c.name;
        EXPECT_TRUE(output.endsWith("\nFormat failed.\n")) << c.name << ": " << output.constData();
        EXPECT_FALSE(output.contains("Format complete.")) << c.name;
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        // An untouched file reads as the 512 "kept" bytes followed by zeros, up to 64 KB or the
        // file's end. For 16 KB that is 512 bytes and then 15872 zeros.
        EXPECT_EQ(file.read(64 * 1024), start + QByteArray(std::min<qint64>(c.size, 64 * 1024) - start.size(), 0))
            << c.name << ": nothing written";
        file.close();
        EXPECT_EQ(filedisk({"/umount", "O:"}), 0) << c.name;
    }
}

TEST_F(VirtualDrives, FailedWriteLeavesNoVolume)
{
    const QString image = scratch.at("full.bin");
    ASSERT_EQ(filedisk({"/mount", "1", image, "65536", "K:"}), 0);
    QByteArray output;
    ASSERT_EQ(formatter("K:", "y\r\nold\r\n", &output), 0) << output.constData();
    ASSERT_EQ(run("mcopy", {"-i", image, scratch.write("a.txt", "old file"), "::/a.txt"}, &output), 0);

    // A file size limit below the FATs makes a write fail half-way.
    const QString limited = QStringLiteral("ulimit -f 4; trap '' XFSZ; exec '%1' /FS:FAT K:").arg(formatterPath());
    EXPECT_NE(run("/bin/sh", {"-c", limited}, &output, "y\r\nnew\r\n"), 0);
    EXPECT_TRUE(output.contains("Cannot write")) << output.constData();
    EXPECT_TRUE(output.endsWith("\nFormat failed.\n")) << output.constData();
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The earlier format left a valid boot sector, yet after the failed run the first sector is
    // all zeros and fsck.fat fails. So a half-written format never passes for a volume.
    EXPECT_EQ(file.read(512), QByteArray(512, 0)) << "the boot sector goes last";
    file.close();
    EXPECT_FALSE(fsckClean(image));
    EXPECT_EQ(filedisk({"/umount", "K:"}), 0);
}

TEST_F(VirtualDrives, DeviceNumbersCountOneTwoThreeZero)
{
    const QString log = scratch.at("calls.txt");
    // The script stands in for filedisk and appends each call's arguments to the log, so the
    // device number is the second word of each line.
    const QString tool = scratch.script("filedisk", QStringLiteral("echo \"$@\" >> '%1'").arg(log));
    ScriptedMessageBox box;
    DeviceCounter devices;
    FilediskRunner runner(tool, box, nullptr, devices);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(runner.mount(u'Z', scratch.at("i.bin"), 32768));
    QStringList numbers;
    for (const QString& line : QString::fromUtf8(scratch.read("calls.txt")).split(u'\n', Qt::SkipEmptyParts))
        numbers.append(line.section(u' ', 1, 1));
    // Five mounts through one DeviceCounter number the devices 1, 2, 3, 0 and then 1 again. No
    // message box is shown on the way.
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "0", "1"}));
    EXPECT_EQ(QString::fromUtf8(scratch.read("calls.txt")).section(u'\n', 0, 0),
              QStringLiteral("/mount 1 %1 32768 Z:").arg(scratch.at("i.bin")));
    EXPECT_EQ(box.count(), 0);
}
