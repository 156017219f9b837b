// The target's derived rules: capacity, image sizes, preformatted images.
#include "core/Target.h"

#include "core/BoardDrives.h"
#include "core/TargetSelectors.h"

#include <gtest/gtest.h>

using namespace razo;

// Capacity in KB from the table: DataFlash defaults to 1024 KB, takes 512 but clamps 2048 to 1024.
// MMC defaults to 32768, clamps 32772 to 32768 and takes 4096. On Mcs51, EEPROM, RAM and Flash
// stay at 512 whatever diskSize is, while MMC there gives 32768.
TEST(Target, CapacityByBoardDriveAndDiskSize)
{
    const struct {
        Board board;
        Drive drive;
        int diskSize;
        quint32 kb;
    } rows[] = {
        {Board::Arm, Drive::DataFlash, 0, 1024},    {Board::Arm, Drive::DataFlash, 512, 512},
        {Board::Arm, Drive::DataFlash, 2048, 1024}, {Board::Arm, Drive::Mmc, 0, 32768},
        {Board::Arm, Drive::Mmc, 32772, 32768},     {Board::Arm, Drive::Mmc, 4096, 4096},
        {Board::Mcs51, Drive::Eeprom, 0, 512},      {Board::Mcs51, Drive::Eeprom, 32772, 512},
        {Board::Mcs51, Drive::Ram, 64, 512},        {Board::Mcs51, Drive::Flash, 0, 512},
        {Board::Mcs51, Drive::Mmc, 64, 32768},
    };
    for (const auto& row : rows) {
        const Target target{row.board, 0, 0, row.drive};
        EXPECT_EQ(target.capacityKb(row.diskSize), row.kb)
            << int(row.board) << " drive " << int(row.drive) << " diskSize " << row.diskSize;
    }
}

// fits counts capacity in KB times 1024 and includes the last byte: 1048576 bytes is exactly 1024
// KB and fits, one more byte does not. The MMC checks use the clamped 32768 KB.
TEST(Target, FitsUpToTheLastByte)
{
    const Target dataFlash{Board::Arm, 0, 0, Drive::DataFlash};
    EXPECT_TRUE(dataFlash.fits(1048576, 0));
    EXPECT_FALSE(dataFlash.fits(1048577, 0));
    const Target mmc{Board::Arm, 0, 1, Drive::Mmc};
    EXPECT_TRUE(mmc.fits(32768ull * 1024, 32772));
    EXPECT_FALSE(mmc.fits(32768ull * 1024 + 1, 32772));
    EXPECT_FALSE(mmc.fits(0xffffffffu, 32772)); // no overflow in the product
}

// On Mcs51, the image size is the content size rounded up to a power of two, with 32768 as the
// floor: 32769 gives 65536 and 100000 gives 131072. Arm images take the capacity instead: 256 KB
// gives 262144, and MMC gives 32 MB.
TEST(Target, ImageSizes)
{
    const Target mcs51{Board::Mcs51, 0, 0, Drive::Ram};
    EXPECT_EQ(mcs51.imageSizeBytes(0, 0), 32768);
    EXPECT_EQ(mcs51.imageSizeBytes(0, 32768), 32768);
    EXPECT_EQ(mcs51.imageSizeBytes(0, 32769), 65536);
    EXPECT_EQ(mcs51.imageSizeBytes(0, 100000), 131072);
    const Target arm{Board::Arm, 0, 0, Drive::DataFlash};
    EXPECT_EQ(arm.imageSizeBytes(0, 5), 1048576);
    EXPECT_EQ(arm.imageSizeBytes(256, 5), 262144);
    const Target mmc{Board::Arm, 0, 1, Drive::Mmc};
    EXPECT_EQ(mmc.imageSizeBytes(0, 5), 33554432);
    EXPECT_EQ(mmc.imageSizeBytes(32772, 5), 33554432);
}

// Each exact power of two from 64K to 32M has its own file name. Sizes outside that set, such as
// 32768 or 3 MB, fall back to disk_1M.bin.
TEST(Target, PreformattedImageNames)
{
    const struct {
        qint64 bytes;
        const char* name;
    } rows[] = {{65536, "disk_64K.bin"},    {131072, "disk_128K.bin"}, {262144, "disk_256K.bin"},
                {524288, "disk_512K.bin"},  {1048576, "disk_1M.bin"},  {2097152, "disk_2M.bin"},
                {4194304, "disk_4M.bin"},   {8388608, "disk_8M.bin"},  {16777216, "disk_16M.bin"},
                {33554432, "disk_32M.bin"}, {32768, "disk_1M.bin"},    {3 * 1048576, "disk_1M.bin"}};
    for (const auto& row : rows)
        EXPECT_EQ(preformattedImageName(row.bytes), QString::fromLatin1(row.name)) << row.bytes;
}

// boardFromText maps the 8051 board's display text to Mcs51 and empty text to Arm. driveAt turns a
// list position into a drive for each board, and position -1 on Arm gives MMC.
TEST(TargetSelectors, BoardTextAndDrivePositions)
{
    EXPECT_EQ(TargetSelectors::boardFromText(QStringLiteral("tarvi (duopak/51-e)")), Board::Mcs51);
    EXPECT_EQ(TargetSelectors::boardFromText(QString()), Board::Arm);
    EXPECT_EQ(TargetSelectors::driveAt(Board::Arm, 0), Drive::DataFlash);
    EXPECT_EQ(TargetSelectors::driveAt(Board::Mcs51, 3), Drive::Eeprom);
    EXPECT_EQ(TargetSelectors::driveAt(Board::Mcs51, 4), Drive::Mmc);
    EXPECT_EQ(TargetSelectors::driveAt(Board::Arm, -1), Drive::Mmc);
}

// Arm uses the same firmware at every position, -1 included. On Mcs51 the file follows the drive,
// and positions -1 and 4 (MMC) give an empty name.
TEST(BoardDrives, FirmwareFollowsTheDriveOnlyOnThe8051Board)
{
    const struct {
        Board board;
        int position;
        const char* file;
    } rows[] = {{Board::Arm, 1, "Firmware/TARVI-ARM/tarvimax.hex"},
                {Board::Arm, -1, "Firmware/TARVI-ARM/tarvimax.hex"}, // nothing chosen still has one
                {Board::Mcs51, 1, "Firmware/TARVI-RAM/web_FLASH.hex"},
                {Board::Mcs51, 3, "Firmware/TARVI-I2C/web_I2C.hex"},
                {Board::Mcs51, -1, ""},
                {Board::Mcs51, 4, ""}};
    for (const auto& row : rows)
        EXPECT_EQ(firmwareFile(row.board, row.position), QString::fromLatin1(row.file)) << row.position;
    // The format question names the EEPROM by the bus it hangs on.
    EXPECT_EQ(driveWord(static_cast<int>(Drive::Eeprom)), "I2C");
    // A drive number outside the known drives gives "UNKNOWN".
    EXPECT_EQ(driveWord(7), "UNKNOWN");
}
