#pragma once
// Bounds on what an FTP server may make a publish run hold or wait for: a
// listing that never ends, folders nested for ever, a listing or upload that
// trickles in a byte at a time. Each transfer of N bytes may take
// transferBaseSeconds + N / minBytesPerSecond; a listing's N is what has
// arrived so far, an upload's the file's size.
#include <QtGlobal>

namespace razo {

inline constexpr qint64 kFtpListingMaxBytes = 16 * 1024 * 1024;
inline constexpr int kFtpMaxFolderDepth = 64;
inline constexpr int kFtpTransferBaseSeconds = 60;
// Far below what the board's Ethernet manages, so that only a server that
// holds the run on purpose is cut off.
inline constexpr qint64 kFtpMinBytesPerSecond = 1024;

struct FtpLimits {
    qint64 listingMaxBytes = kFtpListingMaxBytes;
    int maxFolderDepth = kFtpMaxFolderDepth;
    int transferBaseSeconds = kFtpTransferBaseSeconds;
    qint64 minBytesPerSecond = kFtpMinBytesPerSecond;

    // Seconds a transfer of `bytes` may take.
    double transferSeconds(qint64 bytes) const
    {
        return transferBaseSeconds + double(bytes) / double(minBytesPerSecond);
    }
};

} // namespace razo
