/*
 * Turns the numeric results of the update check and of the download into short English phrases.
 * The two code sets reuse numbers (2 means "not opened" in both), which is why each set has its
 * own function. Any number outside the named codes gives "unknown result" followed by the number.
 */
#include "update/UpdateCodes.h"

namespace razo {

QString checkCodeMeaning(int code)
{
    switch (code) {
    case check_code::kNoConnection: return QStringLiteral("no network connection");
    case check_code::kNotOpened: return QStringLiteral("the description file could not be opened");
    case check_code::kNothingRead: return QStringLiteral("nothing could be read from the description file");
    case check_code::kMalformed: return QStringLiteral("the description file is malformed");
    case check_code::kNewer: return QStringLiteral("a newer release is available");
    case check_code::kNotNewer: return QStringLiteral("no newer release");
    }
    // Example: check code 5 is not among the check codes (1, 2, 3, 4, 6, 7), so it yields "unknown
    // result 5".
    return QStringLiteral("unknown result %1").arg(code);
}

QString downloadCodeMeaning(int code)
{
    switch (code) {
    case download_code::kSaved: return QStringLiteral("the installer was saved");
    case download_code::kNotOpened: return QStringLiteral("the download URL could not be opened");
    case download_code::kWriteFailed: return QStringLiteral("creating or writing the local file failed");
    case download_code::kBadFolderOrUrl:
        return QStringLiteral("the folder does not exist, or the download URL names no file");
    // The size in this text matches kInstallerMaxBytes (512 × 1024 × 1024 bytes); if the limit
    // changes, this text must change with it.
    case download_code::kTooLarge: return QStringLiteral("the download is larger than 512 MB and was refused");
    case download_code::kDigestMismatch:
        return QStringLiteral("the download does not match the digest of the description file");
    case download_code::kStopped: return QStringLiteral("the download was stopped");
    case download_code::kUnsafeName: return QStringLiteral("the installer's file name is not allowed");
    }
    // Example: download code 1 is unused (the codes are 0, 2, 5, 9 to 13), so it yields "unknown
    // result 1".
    return QStringLiteral("unknown result %1").arg(code);
}

} // namespace razo
