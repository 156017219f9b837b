/*
 * Converts one ISP data line between uuencoded text and bytes. The first character gives the byte
 * count, and each 4 characters carry 3 bytes. decodeLine rejects lines whose characters or length
 * don't fit, and encodeLine writes zero values as '`'.
 */
#include "Uucode.h"

namespace Uucode {

namespace {

std::optional<uint8_t> sixBits(char c)
{
    // ' ' and '`' both decode to 0 because 0x40 & 0x3F is 0.
    if (c < 0x20 || c > 0x60)
        return std::nullopt;
    return uint8_t((c - 0x20) & 0x3F);
}

char character(uint8_t v) { return v == 0 ? '`' : char(v + 0x20); }

} // namespace

std::optional<std::vector<uint8_t>> decodeLine(std::string_view line)
{
    if (line.empty())
        return std::nullopt;
    auto count = sixBits(line[0]);
    // More than 45 bytes is rejected.
    if (!count || *count > 45)
        return std::nullopt;
    // For a count of 10 there are 4 groups, so the line needs 17 characters; anything after them
    // is ignored.
    std::size_t groups = (*count + 2) / 3;
    if (line.size() < 1 + groups * 4)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (std::size_t g = 0; g < groups; ++g) {
        uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            auto v = sixBits(line[1 + g * 4 + i]);
            if (!v)
                return std::nullopt;
            word = word << 6 | *v;
        }
        bytes.push_back(uint8_t(word >> 16));
        bytes.push_back(uint8_t(word >> 8));
        bytes.push_back(uint8_t(word));
    }
    // Padding bytes from the last group are dropped.
    bytes.resize(*count);
    return bytes;
}

std::string encodeLine(std::span<const uint8_t> bytes)
{
    // The count is not checked here; an empty span gives the line "`".
    std::string line(1, character(uint8_t(bytes.size())));
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        uint32_t word = 0;
        for (std::size_t i = 0; i < 3; ++i)
            word = word << 8 | (at + i < bytes.size() ? bytes[at + i] : 0);
        for (int shift = 18; shift >= 0; shift -= 6)
            line += character(uint8_t(word >> shift & 0x3F));
    }
    return line;
}

} // namespace Uucode
