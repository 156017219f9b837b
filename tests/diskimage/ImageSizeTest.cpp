// Image sizes, the preformatted image that fits them, the temporary image's
// place and the answer to the formatter's question.
#include "core/Target.h"
#include "publish/diskimage/DiskImageLocation.h"
#include "publish/diskimage/FormatAnswer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace razo;

// Checks the pure rules of the disk-image step. These cover the image size picked for a board,
// drive and disk setting, the preformatted file named for that size, and where temporary images go
// and how they are made and swept. They also cover the letter answered to the formatter's yes/no
// prompt. Each table row feeds one call and compares it with one expected value, so adding a case
// is one line.
struct SizeCase {
    const char* name;
    Board board;
    Drive drive;
    int diskSizeKb;
    qint64 selectedBytes;
    qint64 expected;
};

TEST(ImageSize, FollowsBoardDriveAndDiskSize)
{
    // On the 8051 board the size is the selection rounded up to a power of two, at least 32768 and
    // at most 32 MB. For example, 32769 bytes gives 65536 and 100000 gives 131072, and the drive
    // and disk size play no part. On ARM the disk size in KB decides instead: 0 gives the drive's
    // default, and values above the drive's limit are cut to it, so 32772 KB on MMC gives 32 MB
    // and 2048 KB on DataFlash gives 1 MB.
    const SizeCase cases[] = {
        {"8051 empty selection", Board::Mcs51, Drive::Mmc, 0, 0, 32768},
        {"8051 exactly 32 KB", Board::Mcs51, Drive::Mmc, 0, 32768, 32768},
        {"8051 one byte more", Board::Mcs51, Drive::Mmc, 0, 32769, 65536},
        {"8051 100000 bytes", Board::Mcs51, Drive::Ram, 512, 100000, 131072},
        {"8051 ignores disk size", Board::Mcs51, Drive::Eeprom, 64, 600000, 1048576},
        {"8051 32 MB", Board::Mcs51, Drive::Mmc, 0, 33554432, 33554432},
        {"ARM MMC default", Board::Arm, Drive::Mmc, 0, 5, 33554432},
        {"ARM MMC 32 MB setting", Board::Arm, Drive::Mmc, 32772, 0, 33554432},
        {"ARM MMC 16 MB", Board::Arm, Drive::Mmc, 16384, 0, 16777216},
        {"ARM MMC limit", Board::Arm, Drive::Mmc, 32768, 0, 33554432},
        {"ARM DataFlash default", Board::Arm, Drive::DataFlash, 0, 0, 1048576},
        {"ARM DataFlash 256 KB", Board::Arm, Drive::DataFlash, 256, 0, 262144},
        {"ARM DataFlash above 1 MB", Board::Arm, Drive::DataFlash, 2048, 0, 1048576},
        {"ARM RAM 1 MB", Board::Arm, Drive::Ram, 1024, 0, 1048576},
        {"ARM negative disk size", Board::Arm, Drive::Flash, -5, 0, 1048576},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(imageSizeForTarget(c.board, c.drive, c.diskSizeKb, c.selectedBytes), c.expected) << c.name;
}

// Rounding the largest qint64 up to a power of two would overflow, so only a positive result is
// asked for.
TEST(ImageSize, HugeSelectionDoesNotOverflow)
{
    EXPECT_GT(imageSizeForTarget(Board::Mcs51, Drive::Mmc, 0, std::numeric_limits<qint64>::max()), 0);
}

TEST(PreformattedImage, NameFollowsTheSizeInKilobytes)
{
    // The name uses the size in whole kilobytes, rounded down, so 65536 + 1023 bytes still names
    // disk_64K.bin. Sizes without a preformatted file (32768, 64 MB, -1) fall back to disk_1M.bin.
    const std::pair<qint64, const char*> cases[] = {
        {65536, "disk_64K.bin"},        {131072, "disk_128K.bin"}, {262144, "disk_256K.bin"},
        {524288, "disk_512K.bin"},      {1048576, "disk_1M.bin"},  {2097152, "disk_2M.bin"},
        {4194304, "disk_4M.bin"},       {8388608, "disk_8M.bin"},  {16777216, "disk_16M.bin"},
        {33554432, "disk_32M.bin"},     {32768, "disk_1M.bin"},    {67108864, "disk_1M.bin"},
        {65536 + 1023, "disk_64K.bin"}, {-1, "disk_1M.bin"},
    };
    for (const auto& [size, name] : cases)
        EXPECT_EQ(preformattedImageName(size), QString::fromLatin1(name)) << size;

    // Format Disk on an ARM board with a DataFlash drive of 2048 KB: limited to 1 MB first.
    EXPECT_EQ(
        preformattedImagePath(QStringLiteral("/opt/razo"), imageSizeForTarget(Board::Arm, Drive::DataFlash, 2048, 0)),
        QStringLiteral("/opt/razo/FormattedDiskImages/disk_1M.bin"));
}

// XDG_CACHE_HOME is saved and put back, so later tests in this program keep the cache folder they
// started with.
TEST(TemporaryImage, LivesInTheUsersCacheFolder)
{
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/var/tmp/cache");
    EXPECT_EQ(temporaryImageFolder(), QStringLiteral("/var/tmp/cache/Harkel/Razoziraz/DiskImage"));
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(temporaryImageFolder(), QDir::homePath() + QStringLiteral("/.cache/Harkel/Razoziraz/DiskImage"));
    qputenv("XDG_CACHE_HOME", saved);
}

// createTemporaryImage returns false on success and fills the path. Two calls in one run must give
// two different files, each sized as asked and readable and writable by the owner only (0600).
TEST(TemporaryImage, EachRunGetsItsOwnPrivateImageAndDeadRunsLeaveNone)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("cache/DiskImage");
    QString first, second;
    ASSERT_FALSE(createTemporaryImage(folder, 65536, first));
    ASSERT_FALSE(createTemporaryImage(folder, 65536, second));
    EXPECT_NE(first, second);
    for (const QString& image : {first, second}) {
        EXPECT_EQ(QFileInfo(image).path(), folder);
        EXPECT_EQ(QFileInfo(image).size(), 65536);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(image).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }

    // What an ended run (a PID no process has) or an earlier version left
    // goes at the next run; the images of live runs stay.
    pid_t dead = ::fork();
    // The child ends at once, and after waitpid its PID stands for a run that is over. A leftover
    // named after it must count as dead.
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // One leftover carries the dead PID in the image-<pid>-<suffix>.bin pattern, and one is a
    // plain image.bin with no PID at all.
    const QString leftovers[] = {folder + QStringLiteral("/image-%1-abcdef.bin").arg(dead), folder + "/image.bin"};
    for (const QString& leftover : leftovers) {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QString third;
    // Creating another image sweeps the folder. Both leftovers go, while first and second, made by
    // this still-running process, stay.
    ASSERT_FALSE(createTemporaryImage(folder, 32768, third));
    for (const QString& leftover : leftovers)
        EXPECT_FALSE(QFileInfo::exists(leftover)) << leftover.toStdString();
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));

    // A regular file where a folder is needed makes the folder impossible to create. The call then
    // returns true for failure and leaves the path empty.
    QFile blocker(dir.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    QString none;
    EXPECT_TRUE(createTemporaryImage(dir.filePath("file/DiskImage"), 32768, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(FormatAnswer, FirstMatchingRuleGivesTheLetter)
{
    // The prompt must offer two letters in parentheses or brackets and end as a question. The
    // first offered letter is the answer, so "Y(es)/N(o)" still gives Y. A choice with no
    // question, a question with no choice, and empty text give no answer.
    const std::pair<const char*, char> cases[] = {
        {"", 0},
        {"Proceed with Format (Y/N)? ", 'Y'},
        {"Formatierung durchfuehren (J/N)? ", 'J'},
        {"Continuer le formatage [O/N]? ", 'O'},
        {"Proceed [Y(es)/N(o)]? ", 'Y'},
        {"Formatear (S/N)? ", 'S'},
        {"Jatkatko (E/H)? ", 'E'},
        {"The type of the file system is RAW.\r\n", 0},
        {"(J/N) without a question", 0},
        {"Volume label? ", 0},
    };
    for (const auto& [text, letter] : cases) {
        const std::optional<QChar> answer = detectFormatAnswer(QString::fromLatin1(text));
        // A zero letter in the table means no answer is expected.
        if (letter)
            EXPECT_EQ(answer, QChar(QLatin1Char(letter))) << text;
        else
            EXPECT_FALSE(answer.has_value()) << text;
    }
}
