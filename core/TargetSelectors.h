#pragma once
// Entries of the main window's target bar (board, drive and port selectors)
// and the board/drive tests that the view and the board commands use.
// No widgets: the target bar fills its drop-down lists from these tables.
#include "core/Target.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace razo {

namespace TargetSelectors {

struct DriveEntry {
    QString text;
    Drive drive;
};

struct PortEntry {
    QString text; // "COMn"
    int index;    // zero-based: n - 1
};

// Board selector texts; the position is the setting targetBoard.
QStringList boardNames();
QString mcs51BoardName();
QString armBoardName();

// The 8051 board exactly when the text equals its name (case-insensitive);
// anything else, an empty selection included, counts as the ARM board.
Board boardFromText(const QString& selectedText);

std::vector<DriveEntry> driveEntries(Board board);
// Drive of a drive selector position; the MultiMediaCard for none.
Drive driveAt(Board board, int position);

// Port entries for the port numbers present, in the selector's order: sorted
// alphabetically as text, so COM10 stands before COM2.
std::vector<PortEntry> portEntries(const std::vector<int>& numbers);
// Port numbers that the serial component reports.
std::vector<int> presentPorts();

} // namespace TargetSelectors

} // namespace razo
