#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The uuencoding of the LPC2000 ISP data lines: a length character
// (count + 0x20), then 4 characters per 3 bytes, each 6-bit value v as
// v + 0x20 and 0 also as '`'.
namespace Uucode {

// Null when the line is malformed (bad characters, too short).
std::optional<std::vector<uint8_t>> decodeLine(std::string_view line);
std::string encodeLine(std::span<const uint8_t> bytes); // at most 45 bytes

} // namespace Uucode
