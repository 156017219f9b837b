#pragma once
// Constants of the application.
#include "platform/AppTitle.h"

namespace razo {

inline constexpr char kAppVersion[] = "3.04.08";
inline constexpr char kAppBuildDate[] = "18 November 2010";
// strftime format of the activity log's start and end lines.
inline constexpr char kRunTimeFormat[] = "%d/%m/%Y - %H:%M:%S";

// Settings sections ("\\" separates levels, as in the registry).
inline constexpr char kSectionSettings[] = "Settings";
inline constexpr char kSectionFtp[] = "Settings\\FTP";
inline constexpr char kSectionMru[] = "Settings\\MRU";

// Publishing methods (AppSettings::publishMethod).
inline constexpr int kPublishDiskImageCom = 0;
inline constexpr int kPublishFilesCom = 1;
inline constexpr int kPublishFilesFtp = 2;
inline constexpr int kPublishNotSupported = 3;

// The options dialog maps "32 MB" to and from this disk size in kilobytes.
inline constexpr int kDiskSize32Mb = 32772;

// Login and password are cut to this many characters.
inline constexpr int kMaxLoginLength = 15;

// Length of the recent-project and destination lists.
inline constexpr int kHistorySize = 10;

} // namespace razo
