/*
 * Computes the board disk's capacity in kilobytes from the board, the drive code and diskSize, and
 * tests whether a byte count fits on it. A diskSize that is zero, negative or over the drive's
 * limit gives the limit itself.
 */
#include "core/DiskCapacity.h"

namespace razo {

namespace {

quint32 limited(int diskSizeKb, quint32 limit)
{
    if (diskSizeKb <= 0 || quint32(diskSizeKb) > limit) return limit;
    return quint32(diskSizeKb);
}

} // namespace

quint32 diskCapacityKb(bool armBoard, int driveCode, int diskSizeKb)
{
    if (!armBoard) return driveCode == TargetSelectors::DriveMmc ? 32768 : 512;
    if (driveCode == TargetSelectors::DriveMmc) return limited(diskSizeKb, 32768);
    return limited(diskSizeKb, 1024);
}

bool fitsOnDisk(quint32 bytes, quint32 capacityKb)
{
    // Both sides are widened to 64 bits, so capacityKb * 1024 cannot wrap around for any 32-bit
    // capacity.
    return quint64(bytes) <= quint64(capacityKb) * 1024;
}

} // namespace razo
