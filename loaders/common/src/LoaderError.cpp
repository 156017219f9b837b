/*
 * Defines the "loader" std::error_category, so that the loaders' int result codes become
 * std::error_code values with readable messages. message tries the named codes first, then the
 * board-status window above kErrBoardStatus, then small positive values taken as system error
 * numbers, and otherwise gives a generic text. default_error_condition sends the system-number
 * range to generic_category. boardStatus reverses the status offset.
 */
#include "razo/LoaderError.h"

#include "razo/DiskStatus.h"

#include <cstring>

namespace razo {
namespace {

// Codes of the comms library that are system error numbers stay below this.
constexpr int kFirstLoaderCode = 1000;

class LoaderCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "loader"; }

    std::string message(int code) const override
    {
        switch (code) {
        case kOk: return "success";
        case kErrReplyPartial: return "incomplete reply from the board";
        case kErrReplyNone: return "no reply from the board";
        case kErrLoadFile: return "the input file could not be loaded";
        case kErrProgramMode: return "switching the board to program mode failed";
        case kErrRunMode: return "switching the board to run mode failed";
        case kErrTransfer: return "port unusable, unexpected reply, or a transfer step failed";
        case kErrVolumeNotReady: return "the board's disk volume is not ready";
        case kErrPicWrongCommand: return "a PIC reply began with the wrong command byte";
        case kErrPurge: return "emptying the receive buffer failed";
        case kErrReplyCheck: return "wrong check byte in a board reply";
        case kErrNoFileName: return "no file name has been specified";
        case kErrOpenFile: return "the file could not be opened";
        case kErrEmptyFile: return "the file is empty or could not be read";
        default: break;
        }
        // Example: kErrBoardStatus + 7 gives "status 7: " followed by diskStatusText(7).
        // kErrBoardStatus itself falls outside the window.
        if (code > kErrBoardStatus && code <= kErrBoardStatus + 255)
            return "the board loader answered with status " + std::to_string(code - kErrBoardStatus) + ": " +
                   diskStatusText(code - kErrBoardStatus);
        if (code > 0 && code < kFirstLoaderCode)
            return std::string("serial port error: ") + std::strerror(code);
        return "loader error " + std::to_string(code);
    }

    std::error_condition default_error_condition(int code) const noexcept override
    {
        // Mapping these codes to generic_category lets them compare equal to std::errc conditions.
        if (code > 0 && code < kFirstLoaderCode)
            return std::error_condition(code, std::generic_category());
        return std::error_condition(code, *this);
    }
};

} // namespace

const std::error_category& loaderCategory() noexcept
{
    // A function-local static gives one instance for the process. Category comparisons check
    // identity, so every code must come from this one object.
    static const LoaderCategory category;
    return category;
}

std::error_code makeLoaderError(int code) noexcept { return std::error_code(code, loaderCategory()); }

// Argument-dependent lookup finds this when a LoaderErrc is turned into a std::error_code.
std::error_code make_error_code(LoaderErrc code) noexcept { return makeLoaderError(static_cast<int>(code)); }

int boardStatus(const std::error_code& error) noexcept
{
    if (error.category() != loaderCategory())
        return -1;
    // Returns 1..255 only for loader codes inside the window, and -1 for other categories and
    // other values.
    int status = error.value() - kErrBoardStatus;
    return status > 0 && status <= 255 ? status : -1;
}

} // namespace razo
