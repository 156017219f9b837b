#pragma once
// Result codes of the update agent's two steps, and what each means.
#include <QString>

namespace razo {

namespace check_code {
inline constexpr int kNoConnection = 1; // no HTTP handle, or no network connection
inline constexpr int kNotOpened = 2;    // the description file could not be opened
inline constexpr int kNothingRead = 3;
inline constexpr int kMalformed = 4; // line 1 or 2 has no line feed, or the digest line is bad
inline constexpr int kNewer = 6;
inline constexpr int kNotNewer = 7;
} // namespace check_code

namespace download_code {
inline constexpr int kSaved = 0;
inline constexpr int kNotOpened = 2;       // the download URL could not be opened
inline constexpr int kWriteFailed = 5;     // creating or writing the local file failed
inline constexpr int kBadFolderOrUrl = 9;  // no such folder, or no file name in the URL
inline constexpr int kTooLarge = 10;       // over the size limit; nothing kept
inline constexpr int kDigestMismatch = 11; // not the file the description names; deleted
inline constexpr int kStopped = 12;        // the program is ending
inline constexpr int kUnsafeName = 13;     // the installer's file name is refused; nothing fetched
} // namespace download_code

QString checkCodeMeaning(int code);
QString downloadCodeMeaning(int code);

} // namespace razo
