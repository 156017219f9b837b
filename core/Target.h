#pragma once
// The board operation's target: which board, on which serial port, onto
// which of its drives, and the rules that follow from it (drive code,
// capacity, image sizes). A plain value: workers get a copy.
#include <QString>
#include <QtGlobal>

namespace razo {

// The values are those of the setting targetBoard.
enum class Board { Mcs51 = 0, Arm = 1 };

// The values are the drive codes the loaders put on the wire.
enum class Drive { Ram = 0, Flash = 1, Eeprom = 2, Mmc = 3, DataFlash = 4 };

// The board kind an upload job carries.
constexpr int kBoardKindMcs51 = 1;
constexpr int kBoardKindArm = 2;
int boardKind(Board board);

struct Target {
    Board board = Board::Arm;
    // Zero-based COM index (COM1 = 0); negative when no port is available.
    int portIndex = -1;
    // Position in the drive selector, as the ARM loader's drive word.
    int driveIndex = 0;
    // MultiMediaCard when nothing is selected.
    Drive drive = Drive::Mmc;

    bool isArm() const { return board == Board::Arm; }
    int driveCode() const { return static_cast<int>(drive); }

    // Capacity of the board disk in kilobytes for the diskSize setting.
    // 8051 board: 32768 on the MultiMediaCard, 512 otherwise. ARM board:
    // diskSize, limited to 32768 on the MultiMediaCard and to 1024 on the
    // others, where 0 stands for that limit.
    quint32 capacityKb(int diskSizeKb) const;
    // Whether `bytes` fit onto that disk.
    bool fits(quint64 bytes, int diskSizeKb) const;

    // Size in bytes of the disk image for this target. 8051 board: the
    // smallest power of two of at least 32768 bytes that holds `selectedBytes`.
    // ARM board: the capacity (33554432 / 1048576 for the defaults).
    qint64 imageSizeBytes(int diskSizeKb, quint64 selectedBytes) const;
};

// File name of the preformatted image for an image of `sizeBytes`, in the
// program folder's "FormattedDiskImages": disk_64K.bin ... disk_16M.bin,
// disk_32M.bin for 32 MB and disk_1M.bin for any other size.
QString preformattedImageName(qint64 sizeBytes);
// `programFolder`/FormattedDiskImages/<that name>.
QString preformattedImagePath(const QString& programFolder, qint64 sizeBytes);

// The image size of Target::imageSizeBytes for a board and drive.
qint64 imageSizeForTarget(Board board, Drive drive, int diskSizeKb, qint64 selectedBytes);

} // namespace razo
