#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Faults asked for on the command line, e.g. "status:write:2", "silent:?@2"
// or "partial:J:3+1". See Options.cpp for the syntax users see.
enum class FaultKind {
    Status,    // answer a command with the given status / return code
    Silent,    // do not answer a command at all
    Partial,   // send only the first bytes of the answer
    CheckByte, // spoil the check byte of a framed reply
    CommandId, // answer with another command ID
    Checksum,  // answer a data checksum line with something other than OK
};

struct Fault {
    FaultKind kind = FaultKind::Status;
    std::string command; // lower case; numbers in decimal; empty for Checksum
    std::optional<long> value;
    std::string text; // Checksum: the reply line instead of "OK"
    int skip = 0;     // matching commands left alone before the fault starts
    int count = -1;   // times it applies; -1 forever
};

class FaultPlan {
public:
    // Adds one fault from its command-line form; false and error on bad syntax.
    bool add(std::string_view option, std::string &error);

    // Called once per command the board handles, with every name the command
    // goes by (e.g. {"write", "3"}). Returns the fault of the given kind that
    // applies to this occurrence, and counts it.
    std::optional<Fault> take(FaultKind kind, std::initializer_list<std::string_view> names);
    // Same, for any kind; the first matching fault wins.
    std::optional<Fault> take(std::initializer_list<std::string_view> names);

    bool empty() const { return m_faults.empty(); }

    // Silent and Partial are the same for every dialogue: cut the answer.
    static std::vector<uint8_t> shape(std::vector<uint8_t> reply, const std::optional<Fault> &fault);

private:
    struct Entry {
        Fault fault;
        int seen = 0;
    };
    std::optional<Fault> takeMatching(std::optional<FaultKind> kind, std::initializer_list<std::string_view> names);
    std::vector<Entry> m_faults;
};
