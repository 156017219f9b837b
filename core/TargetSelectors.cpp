/*
 * Supplies the contents of the board, drive and port selectors and converts selections back into
 * Board and Drive values. Drive entries come from the boardDrives table and port numbers from
 * CComms::ListCommPorts.
 */
#include "core/TargetSelectors.h"

#include "comms/CComms.h"
#include "core/BoardDrives.h"

#include <algorithm>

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
    std::vector<DriveEntry> entries;
    for (const BoardDrive& entry : boardDrives(board))
        entries.push_back({QLatin1String(entry.selectorText), entry.drive});
    return entries;
}

Drive driveAt(Board board, int position)
{
    const BoardDrive* entry = boardDriveAt(board, position);
    return entry ? entry->drive : Drive::Mmc;
}

std::vector<PortEntry> portEntries(const std::vector<int>& numbers)
{
    std::vector<PortEntry> entries;
    for (int n : numbers)
        entries.push_back({QStringLiteral("COM%1").arg(n), n - 1});
    // stable_sort keeps the reported order among texts that are equal without regard to case, such
    // as a duplicated port number.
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
    // The count is clamped to 256, so a larger reported count cannot read past the array.
    for (int i = 0; i < count && i < 256; ++i)
        result.push_back(numbers[i]);
    return result;
}

} // namespace TargetSelectors

} // namespace razo
