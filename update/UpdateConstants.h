#pragma once
// Fixed values of the update agent.
#include <cstddef>
#include <cstdint>

namespace razo {

// Where the maker publishes the description of the newest release.
inline constexpr char kUpdateUrl[] = "https://www.harkel.example/files/tarvimax/update.cfg";
// Names another description file (a mirror, or a test server).
inline constexpr char kUpdateUrlVariable[] = "RAZOZIRAZ_UPDATE_URL";
// The maker's web site, named in the download-failed message.
inline constexpr char kMakerWebSite[] = "www.harkel.example";
// The HTTP user agent.
inline constexpr char kUpdateAgentName[] = "AutoUpdateAgent";
// The description file is read once, at most this much.
inline constexpr std::size_t kDescriptionMaxBytes = 4096;
// A larger installer is refused: nothing we publish comes near it.
inline constexpr std::uint64_t kInstallerMaxBytes = 512ull * 1024 * 1024;
// The longest installer file name that is saved.
inline constexpr int kInstallerNameMaxLength = 128;
// The download folder under the current directory.
inline constexpr char kUpdateFolderName[] = "Update";

} // namespace razo
