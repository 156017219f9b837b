/*
 * Parses --fault options into Fault records and decides, command by command, whether one applies.
 * add strips the +SKIP and @COUNT suffixes, splits the rest on colons and normalises the command
 * name. take and takeMatching then walk the stored entries in order, counting every match so that
 * each fault's window advances on its own. shape cuts a reply short for Silent and Partial faults.
 */
#include "FaultPlan.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

struct KindName {
    const char *name;
    FaultKind kind;
};

constexpr KindName kindNames[] = {
    {"status", FaultKind::Status},       {"silent", FaultKind::Silent},   {"partial", FaultKind::Partial},
    {"checkbyte", FaultKind::CheckByte}, {"cmdid", FaultKind::CommandId}, {"checksum", FaultKind::Checksum},
};

// Decimal, or hex with a 0x prefix; the whole text must be consumed, so 12a, an empty text or a
// bare 0x gives nothing.
std::optional<long> parseNumber(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Command names compare case-insensitively, numbers by value ("0x03" == "3").
std::string canonicalName(std::string_view name)
{
    if (auto number = parseNumber(name))
        return std::to_string(*number);
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

// Splits on every colon and keeps empty pieces: status:write:2 gives three parts, and a text
// without a colon gives one.
std::vector<std::string_view> splitColons(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos)
            return parts;
        start = colon + 1;
    }
}

// Cuts the "+SKIP" and "@COUNT" suffixes off a fault option.
bool takeSuffixes(std::string_view &option, Fault &fault, std::string &error)
{
    // The @ suffix is cut first, so a skip must come before the count: silent:?+1@2 gives a count
    // of 2 and then a skip of 1, while ?@2+1 fails because 2+1 is not a number.
    for (char mark : {'@', '+'}) {
        size_t at = option.rfind(mark);
        // A lone '+' or '@' (e.g. as a command name) is not a suffix.
        if (at == std::string_view::npos || at == 0 || option[at - 1] == ':')
            continue;
        auto number = parseNumber(option.substr(at + 1));
        if (!number || *number < 0) {
            error = "bad number after '" + std::string(1, mark) + "'";
            return false;
        }
        (mark == '@' ? fault.count : fault.skip) = int(*number);
        // What is left after both suffixes is KIND:COMMAND[:VALUE], which add splits.
        option = option.substr(0, at);
    }
    return true;
}

} // namespace

bool FaultPlan::add(std::string_view option, std::string &error)
{
    Fault fault;
    if (!takeSuffixes(option, fault, error))
        return false;
    // parts is never empty, since splitColons returns at least one piece.
    std::vector<std::string_view> parts = splitColons(option);
    auto kind = std::find_if(std::begin(kindNames), std::end(kindNames),
                             [&](const KindName &k) { return parts[0] == k.name; });
    if (kind == std::end(kindNames)) {
        error = "unknown fault kind '" + std::string(parts[0]) + "'";
        return false;
    }
    fault.kind = kind->kind;
    if (fault.kind == FaultKind::Checksum) {
        if (parts.size() > 2) {
            error = "checksum takes at most one reply text";
            return false;
        }
        // Checksum faults name no command; their reply text defaults to RESEND.
        fault.text = parts.size() == 2 ? std::string(parts[1]) : "RESEND";
    } else {
        // Every other kind needs a non-empty command and takes at most one value.
        if (parts.size() < 2 || parts[1].empty() || parts.size() > 3) {
            error = "expected " + std::string(parts[0]) + ":COMMAND[:VALUE]";
            return false;
        }
        fault.command = canonicalName(parts[1]);
        if (parts.size() == 3) {
            fault.value = parseNumber(parts[2]);
            if (!fault.value) {
                error = "bad value '" + std::string(parts[2]) + "'";
                return false;
            }
        }
        // A Status fault has to say which status to answer with.
        if (fault.kind == FaultKind::Status && !fault.value) {
            error = "status needs a value: status:COMMAND:VALUE";
            return false;
        }
    }
    m_faults.push_back({fault, 0});
    return true;
}

std::optional<Fault> FaultPlan::take(FaultKind kind, std::initializer_list<std::string_view> names)
{
    return takeMatching(kind, names);
}

std::optional<Fault> FaultPlan::take(std::initializer_list<std::string_view> names)
{
    return takeMatching(std::nullopt, names);
}

std::optional<Fault> FaultPlan::takeMatching(std::optional<FaultKind> kind,
                                             std::initializer_list<std::string_view> names)
{
    // Every matching fault counts the occurrence, so skips and counts of
    // several faults on one command stay independent; the first active wins.
    std::optional<Fault> active;
    for (Entry &entry : m_faults) {
        const Fault &fault = entry.fault;
        // With a kind given, only faults of that kind are considered; without one, every kind
        // except Checksum is.
        if (kind ? fault.kind != *kind : fault.kind == FaultKind::Checksum)
            continue;
        // Checksum faults match any names, since they carry no command.
        bool matches = fault.kind == FaultKind::Checksum ||
                       std::any_of(names.begin(), names.end(),
                                   [&](std::string_view n) { return canonicalName(n) == fault.command; });
        if (!matches)
            continue;
        // occurrence is zero-based: skip 1 and count 2 make the fault apply to the second and
        // third matching command.
        int occurrence = entry.seen++;
        bool inWindow = occurrence >= fault.skip && (fault.count < 0 || occurrence < fault.skip + fault.count);
        // Later matching faults are not returned, but their counters were still advanced above.
        if (inWindow && !active)
            active = fault;
    }
    return active;
}

std::vector<uint8_t> FaultPlan::shape(std::vector<uint8_t> reply, const std::optional<Fault> &fault)
{
    if (!fault)
        return reply;
    if (fault->kind == FaultKind::Silent)
        return {};
    if (fault->kind == FaultKind::Partial) {
        // Without a value, Partial drops only the last byte, so a 3-byte reply keeps 2; with a
        // value it keeps that many bytes, a negative value counts as 0, and the reply never grows.
        size_t keep = fault->value ? size_t(std::max(0L, *fault->value)) : (reply.empty() ? 0 : reply.size() - 1);
        reply.resize(std::min(keep, reply.size()));
    }
    return reply;
}
