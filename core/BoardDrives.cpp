/*
 * Keeps a fixed drive table per board and answers lookups by board, selector position or drive
 * code. boardDrives returns the ARM table for Board::Arm and the 8051 table for any other value,
 * and lookups by position go through boardDriveAt's range check.
 */
#include "core/BoardDrives.h"

namespace razo {

namespace {

// Shared by both ARM entries and by firmwareFile, so they cannot disagree.
constexpr char kArmFirmware[] = "Firmware/TARVI-ARM/tarvimax.hex";

constexpr BoardDrive kArmDrives[] = {
    {"DATAFLASH ( 1M on  DUOPAK/ARM-E)", "dataflash", Drive::DataFlash, kArmFirmware},
    {"MultiMediaCard ( 32M or higher on PX-60 )", "mmc", Drive::Mmc, kArmFirmware},
};

constexpr BoardDrive kMcs51Drives[] = {
    {"RAM (512K on PX-40)", "ram", Drive::Ram, "Firmware/TARVI-RAM/web_RAM.hex"},
    {"Flash (512K on PX-40)", "flash", Drive::Flash, "Firmware/TARVI-RAM/web_FLASH.hex"},
    {"MultiMediaCard ( 32M or higher on PX-60 )", "mmc", Drive::Mmc, "Firmware/TARVI-MMC/web_MMC.hex"},
    {"EEPROM (I2C on DUOPAK/51-E)", "eeprom", Drive::Eeprom, "Firmware/TARVI-I2C/web_I2C.hex"},
};

} // namespace

std::span<const BoardDrive> boardDrives(Board board)
{
    if (board == Board::Arm)
        return kArmDrives;
    return kMcs51Drives;
}

const BoardDrive* boardDriveAt(Board board, int position)
{
    const std::span<const BoardDrive> drives = boardDrives(board);
    // Example: the ARM table has two entries, so positions 0 and 1 resolve and 2 or -1 give
    // nullptr.
    if (position < 0 || position >= static_cast<int>(drives.size()))
        return nullptr;
    return &drives[static_cast<size_t>(position)];
}

QStringList driveNames(Board board)
{
    QStringList names;
    for (const BoardDrive& entry : boardDrives(board))
        names << QLatin1String(entry.cliName);
    return names;
}

QString driveWord(int driveCode)
{
    switch (driveCode) {
    case static_cast<int>(Drive::Ram): return QStringLiteral("RAM");
    case static_cast<int>(Drive::Flash): return QStringLiteral("FLASH");
    case static_cast<int>(Drive::Eeprom): return QStringLiteral("I2C");
    case static_cast<int>(Drive::Mmc): return QStringLiteral("MMC");
    case static_cast<int>(Drive::DataFlash): return QStringLiteral("DATAFLASH");
    default: return QStringLiteral("UNKNOWN");
    }
}

QString firmwareFile(Board board, int position)
{
    // The ARM board returns before any range check, so even an invalid position gets its firmware.
    if (board == Board::Arm)
        return QLatin1String(kArmFirmware);
    const BoardDrive* entry = boardDriveAt(board, position);
    // An 8051 position outside 0..3 gives an empty string.
    return entry ? QLatin1String(entry->firmwareFile) : QString();
}

} // namespace razo
