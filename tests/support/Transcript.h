#pragma once
// Building the expected transcripts of a PortScript: lines joined with +,
// repeated runs, quoted bytes, and the board loader's disk frames.
#include "ScriptedPort.h"
#include "razo/DiskFrame.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace razo::test {

using Lines = std::vector<std::string>;

inline Lines operator+(Lines a, const Lines& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Lines repeat(const Lines& lines, int times)
{
    Lines out;
    for (int i = 0; i < times; ++i)
        out = out + lines;
    return out;
}

// One line each, indented, for failure messages.
inline std::string join(const Lines& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += "  " + l + "\n";
    return out;
}

inline std::string bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

// Bytes as a transcript line shows them, quotes included.
inline std::string quoted(const std::string& raw) { return "\"" + escapeBytes(raw) + "\""; }

inline std::string diskCommand(unsigned char id, int driveType, uint32_t argument, uint16_t payloadLength)
{
    auto f = diskFrame(id, driveType, argument, payloadLength);
    return std::string(f.begin(), f.end());
}

inline std::string diskData(const std::string& data, size_t at, size_t count)
{
    auto p = diskPayload(reinterpret_cast<const unsigned char*>(data.data()) + at, count);
    return std::string(p.begin(), p.end());
}

// A board loader reply: command, status, check byte making the three sum to 0.
inline std::string diskReply(unsigned char id, unsigned char status)
{
    return bytes({id, status, static_cast<unsigned char>(0x100 - ((id + status) & 0xFF))});
}

} // namespace razo::test
