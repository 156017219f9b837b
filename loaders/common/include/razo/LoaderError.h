#pragma once
// The loader result codes as std::error_code, so that the program builds
// its messages about a failed loader call in one place. Plain C++, no Qt:
// the core links the small static library `loadererror` for it.
#include "razo/ResultCodes.h"

#include <string>
#include <system_error>

namespace razo {

// The named codes of both loader libraries. Any other value a loader
// returns is a comms error code (an errno value) or 4000 + a board status.
enum class LoaderErrc {
    ReplyPartial = kErrReplyPartial,
    ReplyNone = kErrReplyNone,
    LoadFile = kErrLoadFile,
    ProgramMode = kErrProgramMode,
    RunMode = kErrRunMode,
    Transfer = kErrTransfer,
    VolumeNotReady = kErrVolumeNotReady,
    PicWrongCommand = kErrPicWrongCommand,
    Purge = kErrPurge,
    ReplyCheck = kErrReplyCheck,
    NoFileName = kErrNoFileName,
    OpenFile = kErrOpenFile,
    EmptyFile = kErrEmptyFile,
};

// message() describes a code; comms codes (below 1000) are compared equal
// to the matching std::errc, so `ec == std::errc::permission_denied` works.
const std::error_category& loaderCategory() noexcept;

// 0 gives an empty error_code (success).
std::error_code makeLoaderError(int code) noexcept;
std::error_code make_error_code(LoaderErrc code) noexcept;

// 4000 + n: the board loader refused a command with status n; -1 otherwise.
int boardStatus(const std::error_code& error) noexcept;

} // namespace razo

template <>
struct std::is_error_code_enum<razo::LoaderErrc> : std::true_type {
};
