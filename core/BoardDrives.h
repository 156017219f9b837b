#pragma once
// The one table of each board's drives, in the order of the window's drive
// selector: the selector's text, the name the command-line tool takes, the
// drive (whose value is its code on the wire) and the firmware file that
// runs the board's web server from it. The target bar, the command-line
// tool and the board commands all look drives up here.
#include "core/Target.h"

#include <QString>
#include <QStringList>

#include <span>

namespace razo {

struct BoardDrive {
    const char* selectorText;
    const char* cliName;
    Drive drive;
    // Relative to the program folder.
    const char* firmwareFile;
};

std::span<const BoardDrive> boardDrives(Board board);
// The entry of a drive selector position; nullptr outside the table.
const BoardDrive* boardDriveAt(Board board, int position);

// The command-line tool's drive names of a board, in selector order
// ("dataflash", "mmc" on the ARM board).
QStringList driveNames(Board board);
// The drive's word in the format question ("RAM", "FLASH", "I2C", "MMC",
// "DATAFLASH"); "UNKNOWN" for any other code.
QString driveWord(int driveCode);
// The firmware file for a board and drive selector position, relative to
// the program folder. The ARM board has one firmware for all its drives;
// empty when the 8051 board has no drive chosen.
QString firmwareFile(Board board, int position);

} // namespace razo
