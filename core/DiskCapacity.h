#pragma once
// Capacity of the board disk that a publish writes to, by board, drive code
// and the diskSize setting.
#include <QtGlobal>

#include "core/TargetSelectors.h"

namespace razo {

// The drive codes are those of the drive selector entries.
using DriveCode = TargetSelectors::DriveCode;

// Capacity in kilobytes. 8051 board: 32768 for the MultiMediaCard, 512 for
// the others. ARM board: diskSize, limited to 32768 on the MultiMediaCard
// and to 1024 on the DataFlash, where 0 stands for that limit.
quint32 diskCapacityKb(bool armBoard, int driveCode, int diskSizeKb);

// Whether `bytes` fit into a disk of `capacityKb` kilobytes.
bool fitsOnDisk(quint32 bytes, quint32 capacityKb);

} // namespace razo
