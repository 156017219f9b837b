#include "core/TargetSelectors.h"

#include <algorithm>

#include "comms/CComms.h"

namespace razo {

namespace TargetSelectors {

QString mcs51BoardName() { return QStringLiteral("Tarvi (DUOPAK/51-E)"); }
QString armBoardName() { return QStringLiteral("Tarvi+ (DUOPAK/ARM-E)"); }

QStringList boardNames() { return {mcs51BoardName(), armBoardName()}; }

Board boardFromText(const QString& selectedText)
{
    return selectedText.compare(mcs51BoardName(), Qt::CaseInsensitive) == 0 ? Board::Mcs51 : Board::Arm;
}

std::vector<DriveEntry> driveEntries(Board board)
{
    if (board == Board::Arm)
        return {{QStringLiteral("DATAFLASH ( 1M on  DUOPAK/ARM-E)"), Drive::DataFlash},
                {QStringLiteral("MultiMediaCard ( 32M or higher on PX-60 )"), Drive::Mmc}};
    return {{QStringLiteral("RAM (512K on PX-40)"), Drive::Ram},
            {QStringLiteral("Flash (512K on PX-40)"), Drive::Flash},
            {QStringLiteral("MultiMediaCard ( 32M or higher on PX-60 )"), Drive::Mmc},
            {QStringLiteral("EEPROM (I2C on DUOPAK/51-E)"), Drive::Eeprom}};
}

Drive driveAt(Board board, int position)
{
    const auto entries = driveEntries(board);
    if (position < 0 || position >= static_cast<int>(entries.size()))
        return Drive::Mmc;
    return entries[static_cast<size_t>(position)].drive;
}

std::vector<PortEntry> portEntries(const std::vector<int>& numbers)
{
    std::vector<PortEntry> entries;
    for (int n : numbers)
        entries.push_back({QStringLiteral("COM%1").arg(n), n - 1});
    std::stable_sort(entries.begin(), entries.end(), [](const PortEntry& a, const PortEntry& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return entries;
}

std::vector<int> presentPorts()
{
    // Room for 256 port numbers, as the selector has always asked for.
    int numbers[256];
    const int count = CComms::ListCommPorts(numbers, 256);
    std::vector<int> result;
    for (int i = 0; i < count && i < 256; ++i)
        result.push_back(numbers[i]);
    return result;
}

} // namespace TargetSelectors

} // namespace razo
