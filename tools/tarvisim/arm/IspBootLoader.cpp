/*
 * Simulates the ISP dialogue of an LPC2000 boot ROM, one received byte at a time. onByte moves
 * through the states Autobaud, SyncReply, Frequency and Command, with Data during a W transfer and
 * Started after G. lineComplete hands each finished line to the handler of the current state.
 * Commands are parsed into decimal arguments and executed against a private RAM buffer and the
 * flash ImageFile. Each reply goes out through respond, where a fault from the Link's fault plan
 * can reshape it. Unlocking and a prepared sector range gate erase and copy, and each successful
 * erase or copy clears the range, so P must come again.
 */
#include "IspBootLoader.h"

#include "LpcFlashMap.h"
#include "Uucode.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace {

// The ROM reads command lines into a small buffer; longer lines are cut.
constexpr std::size_t maxLine = 256;
// A W block is checked after this many data lines.
constexpr int linesPerChecksum = 20;
// The unlock code of the U command.
constexpr uint32_t unlockCode = 23130;
// One past the last RAM byte: 0x40000000 + 0x8000 = 0x40008000.
constexpr uint32_t ramEnd = LpcFlashMap::ramStart + LpcFlashMap::ramSize;

// A return code as its decimal reply line, so CmdLocked gives "15\r\n".
std::string codeLine(int code) { return std::to_string(code) + "\r\n"; }

// "P 3 5" -> {3, 5}; null when an argument is not a decimal number.
std::optional<std::vector<uint32_t>> parseArguments(std::string_view text)
{
    // Empty or all-space text gives an empty list, which is how K and J take no arguments.
    std::vector<uint32_t> args;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        uint32_t value = 0;
        // from_chars on an unsigned type rejects a sign, and a value above 32 bits gives an error
        // code, so both make the whole line null.
        auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
        // A number must end at a space or at the end of the text: "3,5" and "3x" are rejected,
        // while repeated spaces between numbers are skipped.
        if (ec != std::errc() || (end != text.data() + text.size() && *end != ' '))
            return std::nullopt;
        args.push_back(value);
        at = std::size_t(end - text.data());
    }
    return args;
}

// "G 0 A": the mode letter (ARM or Thumb) is not a number; leave it out.
std::string_view argumentText(std::string_view line)
{
    // The caller ensures the line is non-empty. For "G 0 A" the text after the letter is " 0 A";
    // its last two characters are " A", so they are removed and " 0" is left.
    std::string_view args = line.substr(1);
    if (line[0] == 'G' && args.size() >= 2 && args[args.size() - 2] == ' ' &&
        (args.back() == 'A' || args.back() == 'T'))
        args.remove_suffix(2);
    return args;
}

bool inRam(uint32_t address, uint32_t count, uint32_t lowest)
{
    // The checks run in this order so that ramEnd - address is computed only when address < ramEnd
    // and cannot wrap. For example, address 0x40007FFC passes with count 4 and fails with count 8;
    // a count of 0 passes.
    return address >= lowest && address < ramEnd && count <= ramEnd - address;
}

} // namespace

// Flash is held by reference, so the ImageFile must outlive the boot loader; RAM starts
// zero-filled and is owned here.
IspBootLoader::IspBootLoader(ImageFile &flash) : m_flash(flash), m_ram(LpcFlashMap::ramSize, 0) {}

// RAM and flash contents survive a reset; only the dialogue, echo, lock and prepared range go back
// to their start values.
void IspBootLoader::reset()
{
    m_state = State::Autobaud;
    m_line.clear();
    m_echo = true;
    m_unlocked = false;
    m_preparedFirst = m_preparedLast = -1;
}

bool IspBootLoader::atRest() const
{
    // A Command state with a partly typed line, or any of SyncReply, Frequency and Data, counts as
    // busy.
    return m_state == State::Autobaud || (m_state == State::Command && m_line.empty());
}

void IspBootLoader::onByte(uint8_t byte, Link &link)
{
    switch (m_state) {
    // After G every byte is ignored until reset.
    case State::Started: return;
    case State::Autobaud:
        // Until it has seen '?' the ROM is measuring the rate, not reading.
        if (byte == '?')
            synchronise(link);
        return;
    default: break;
    }
    // The PC tries '?' again when it missed "Synchronized".
    if (m_state == State::SyncReply && byte == '?' && m_line.empty()) {
        synchronise(link);
        return;
    }
    // The ROM echoes each character as it arrives, so on a full-duplex line
    // the echo costs no time.
    if (m_echo)
        link.send(byte);
    // Dropping '\r' lets both "\r\n" and a bare "\n" end a line; bytes past 256 are discarded, so
    // an overlong line is cut rather than rejected.
    if (byte == '\n') {
        lineComplete(link);
        // Handlers receive m_line by reference, so it is cleared only after they return.
        m_line.clear();
    } else if (byte != '\r' && m_line.size() < maxLine) {
        m_line.push_back(char(byte));
    }
}

void IspBootLoader::lineComplete(Link &link)
{
    switch (m_state) {
    case State::SyncReply: syncReply(m_line, link); break;
    case State::Frequency: frequency(m_line, link); break;
    case State::Command:
        // A blank line between commands is ignored without a reply.
        if (!m_line.empty())
            command(m_line, link);
        break;
    case State::Data:
        // In Data, the flag set by dataLine decides whether the line is uuencoded data or the
        // decimal sum of the group.
        if (m_expectChecksum)
            checksumLine(m_line, link);
        else
            dataLine(m_line);
        break;
    default: break;
    }
}

void IspBootLoader::synchronise(Link &link)
{
    link.trace("isp: ?");
    // The fault plan is asked under the key "?".
    auto fault = link.faults().take({"?"});
    // A ROM that does not answer '?' has not locked on to the rate either,
    // so it cannot read a confirmation that follows.
    if (fault && fault->kind == FaultKind::Silent)
        return;
    // The state changes before the reply, so the answer to it is read as the confirmation.
    m_state = State::SyncReply;
    respond("Synchronized\r\n", fault, link);
}

void IspBootLoader::syncReply(const std::string &line, Link &link)
{
    auto fault = link.faults().take({"sync"});
    // Anything but the exact word (after '\r' is stripped) falls back to autobaud without any
    // reply.
    if (line != "Synchronized") {
        // Not the confirmation: the ROM goes back to measuring the rate.
        m_state = State::Autobaud;
        return;
    }
    m_state = State::Frequency;
    respond("OK\r\n", fault, link);
}

void IspBootLoader::frequency(const std::string &line, Link &link)
{
    auto fault = link.faults().take({"freq"});
    auto args = parseArguments(line);
    // Exactly one nonzero decimal such as "12000" is accepted; otherwise the reply is empty (apart
    // from what a fault shapes), and the state stays Frequency so the PC can send the number
    // again.
    if (!args || args->size() != 1 || (*args)[0] == 0) {
        respond({}, fault, link);
        return;
    }
    link.trace("isp: crystal " + line + " kHz");
    m_state = State::Command;
    respond("OK\r\n", fault, link);
}

void IspBootLoader::command(const std::string &line, Link &link)
{
    link.trace("isp: " + line);
    char letter = line[0];
    // The fault key is the command letter alone, for example "W".
    auto fault = link.faults().take({std::string(1, letter)});
    std::string answer;
    // A Status fault replaces the whole answer with its code, and the command is not run, so no
    // state changes.
    if (fault && fault->kind == FaultKind::Status) {
        answer = codeLine(int(*fault->value));
    } else if (auto args = parseArguments(argumentText(line))) {
        answer = execute(letter, *args);
    } else {
        // Unparseable arguments give ParamError before any command-specific check.
        answer = codeLine(ParamError);
    }
    respond(answer, fault, link);
}

std::string IspBootLoader::execute(char letter, const std::vector<uint32_t> &args)
{
    // Each command needs an exact argument count.
    auto needs = [&](std::size_t count) { return args.size() == count; };
    switch (letter) {
    case 'A':
        if (!needs(1) || args[0] > 1)
            return codeLine(ParamError);
        // Only 0 and 1 are valid; "A 0" turns the echo off for every later byte.
        m_echo = args[0] == 1;
        return codeLine(Success);
    // The reply is three lines, for example "0\r\n12\r\n2\r\n".
    case 'K': return codeLine(Success) + LpcFlashMap::bootMinor + "\r\n" + LpcFlashMap::bootMajor + "\r\n";
    case 'J': return codeLine(Success) + std::to_string(LpcFlashMap::partId) + "\r\n";
    case 'U':
        if (!needs(1))
            return codeLine(ParamError);
        // Any other number locks the commands again.
        m_unlocked = args[0] == unlockCode;
        return codeLine(m_unlocked ? Success : InvalidCode);
    case 'B':
        // The rate is the PC's business on a pty; accept as the ROM would.
        return codeLine(needs(2) ? Success : ParamError);
    case 'P': return prepare(args);
    case 'E': return erase(args);
    case 'W': return writeToRam(args);
    case 'C': return copyToFlash(args);
    case 'G': return go(args);
    case 'M': return compare(args);
    // Unknown letters, lower case included, give InvalidCommand.
    default: return codeLine(InvalidCommand);
    }
}

std::string IspBootLoader::prepare(const std::vector<uint32_t> &args)
{
    if (args.size() != 2)
        return codeLine(ParamError);
    // The range is inclusive, with first <= last <= 26, so "P 0 26" covers all flash; a new P
    // replaces any earlier range, and no unlock is needed.
    if (args[0] > args[1] || args[1] >= uint32_t(LpcFlashMap::sectorCount))
        return codeLine(InvalidSector);
    m_preparedFirst = int(args[0]);
    m_preparedLast = int(args[1]);
    return codeLine(Success);
}

bool IspBootLoader::prepared(int first, int last) const
{
    // -1 means nothing is prepared; the requested range must lie entirely inside the prepared one.
    return m_preparedFirst >= 0 && first >= m_preparedFirst && last <= m_preparedLast;
}

std::string IspBootLoader::erase(const std::vector<uint32_t> &args)
{
    if (args.size() != 2)
        return codeLine(ParamError);
    if (!m_unlocked)
        return codeLine(CmdLocked);
    if (args[0] > args[1] || args[1] >= uint32_t(LpcFlashMap::sectorCount))
        return codeLine(InvalidSector);
    if (!prepared(int(args[0]), int(args[1])))
        return codeLine(SectorNotPrepared);
    // For "E 8 9", start is sectorStart(8) = 0x8000 and end is sectorStart(10) = 0x18000, so
    // 0x10000 bytes become 0xFF.
    uint32_t start = LpcFlashMap::sectorStart(int(args[0]));
    uint32_t end = LpcFlashMap::sectorEnd(int(args[1]));
    std::vector<uint8_t> blank(end - start, 0xFF);
    m_flash.write(start, blank);
    // A successful erase protects the sectors again, as on the chip.
    m_preparedFirst = m_preparedLast = -1;
    return codeLine(Success);
}

std::string IspBootLoader::writeToRam(const std::vector<uint32_t> &args)
{
    if (args.size() != 2)
        return codeLine(ParamError);
    if (args[0] % 4 != 0)
        return codeLine(AddrError);
    if (args[1] == 0 || args[1] % 4 != 0)
        return codeLine(CountError);
    // W may only target RAM above the loader's own area. For example, "W 1073742336 512" starts
    // exactly at 0x40000200.
    if (!inRam(args[0], args[1], LpcFlashMap::ramUserStart))
        return codeLine(AddrNotMapped);
    // These fields describe the transfer that dataLine and checksumLine complete; the "0" reply is
    // sent after the state is already Data.
    m_writeAddress = args[0];
    m_writeCount = args[1];
    m_writeDone = 0;
    m_group.clear();
    m_groupLines = 0;
    m_expectChecksum = false;
    m_state = State::Data;
    return codeLine(Success);
}

void IspBootLoader::dataLine(const std::string &line)
{
    // A malformed line still counts; its group then fails the checksum.
    if (auto bytes = Uucode::decodeLine(line)) {
        // room keeps the group from going past the requested count. With count 100, nothing done
        // yet and 90 bytes gathered, only 10 bytes of the next line are kept.
        std::size_t room = m_writeCount - m_writeDone - m_group.size();
        bytes->resize(std::min(bytes->size(), room));
        m_group.insert(m_group.end(), bytes->begin(), bytes->end());
    }
    ++m_groupLines;
    // A sum is due after 20 lines or when the count is reached. For W of 1000 bytes with 45-byte
    // lines, the first group is 20 lines (900 bytes) and the second is 3 lines (45 + 45 + 10).
    if (m_groupLines == linesPerChecksum || m_writeDone + m_group.size() >= m_writeCount)
        m_expectChecksum = true;
}

void IspBootLoader::checksumLine(const std::string &line, Link &link)
{
    // The sum is of the bytes as unsigned values, so a group of 1, 2 and 3 expects exactly "6";
    // leading zeros or spaces fail the comparison.
    uint32_t sum = std::accumulate(m_group.begin(), m_group.end(), 0u);
    auto fault = link.faults().take(FaultKind::Checksum, {"W"});
    bool good = !fault && line == std::to_string(sum);
    if (good) {
        // Accepted bytes land at the W address plus the bytes already done, as an offset into the
        // RAM buffer.
        std::copy(m_group.begin(), m_group.end(),
                  m_ram.begin() + (m_writeAddress - LpcFlashMap::ramStart + m_writeDone));
        m_writeDone += uint32_t(m_group.size());
    } else {
        link.trace("isp: checksum " + line + (fault ? " (fault)" : ", expected " + std::to_string(sum)));
    }
    // Either way the PC sends the next group, or the same one again.
    m_group.clear();
    m_groupLines = 0;
    m_expectChecksum = false;
    // Only a fully accepted transfer returns to command mode.
    if (m_writeDone >= m_writeCount)
        m_state = State::Command;
    // This reply is sent directly, not through respond, so only a Checksum fault's text can change
    // it.
    link.send(fault ? fault->text + "\r\n" : good ? "OK\r\n" : "RESEND\r\n");
}

std::string IspBootLoader::copyToFlash(const std::vector<uint32_t> &args)
{
    if (args.size() != 3)
        return codeLine(ParamError);
    if (!m_unlocked)
        return codeLine(CmdLocked);
    // The checks run in this order: lock, destination alignment of 256, source alignment of 4,
    // allowed count, destination range, source range (all of RAM, unlike W), then prepared
    // sectors.
    uint32_t flash = args[0], ram = args[1], count = args[2];
    if (flash % 256 != 0)
        return codeLine(DstAddrError);
    if (ram % 4 != 0)
        return codeLine(SrcAddrError);
    if (count != 256 && count != 512 && count != 1024 && count != 4096)
        return codeLine(CountError);
    if (flash >= LpcFlashMap::flashSize || count > LpcFlashMap::flashSize - flash)
        return codeLine(DstAddrNotMapped);
    if (!inRam(ram, count, LpcFlashMap::ramStart))
        return codeLine(SrcAddrNotMapped);
    // For "C 32768 1073742336 4096", sectorOf(0x8000) and sectorOf(0x8FFF) are both 8, so sector 8
    // must be inside the prepared range.
    if (!prepared(LpcFlashMap::sectorOf(flash), LpcFlashMap::sectorOf(flash + count - 1)))
        return codeLine(SectorNotPrepared);
    // Programming only clears bits: a copy onto unerased flash shows up.
    std::vector<uint8_t> cells(count);
    m_flash.read(flash, cells);
    auto source = m_ram.begin() + (ram - LpcFlashMap::ramStart);
    // AND models programming: erased 0xFF & 0x5A gives 0x5A, but an unerased 0x0F & 0xF0 gives
    // 0x00.
    for (uint32_t i = 0; i < count; ++i)
        cells[i] &= source[i];
    m_flash.write(flash, cells);
    m_preparedFirst = m_preparedLast = -1;
    return codeLine(Success);
}

std::string IspBootLoader::go(const std::vector<uint32_t> &args)
{
    // The mode letter has already been removed by argumentText, so "G 0 A" arrives as one
    // argument; the address is not used.
    if (args.size() != 1 && args.size() != 2)
        return codeLine(ParamError);
    if (!m_unlocked)
        return codeLine(CmdLocked);
    // From here on onByte drops everything.
    m_state = State::Started;
    return codeLine(Success);
}

std::string IspBootLoader::compare(const std::vector<uint32_t> &args)
{
    if (args.size() != 3)
        return codeLine(ParamError);
    // A count of 0 is allowed; both buffers are then empty and the reply is Success.
    if (args[0] % 4 != 0 || args[1] % 4 != 0)
        return codeLine(AddrError);
    if (args[2] % 4 != 0)
        return codeLine(CountError);
    std::vector<uint8_t> first, second;
    // Each side may lie in RAM or in flash on its own.
    if (!readMemory(args[0], args[2], first) || !readMemory(args[1], args[2], second))
        return codeLine(AddrNotMapped);
    auto difference = std::mismatch(first.begin(), first.end(), second.begin());
    if (difference.first == first.end())
        return codeLine(Success);
    // The ROM follows COMPARE_ERROR with the offset of the first difference.
    return codeLine(CompareError) + std::to_string(difference.first - first.begin()) + "\r\n";
}

bool IspBootLoader::readMemory(uint32_t address, uint32_t count, std::vector<uint8_t> &out) const
{
    out.resize(count);
    // RAM is tried first, from ramStart.
    if (inRam(address, count, LpcFlashMap::ramStart)) {
        auto from = m_ram.begin() + (address - LpcFlashMap::ramStart);
        std::copy(from, from + count, out.begin());
        return true;
    }
    // The flash range check is ordered so that flashSize - address cannot wrap; the result of the
    // image read decides the answer.
    return address < LpcFlashMap::flashSize && count <= LpcFlashMap::flashSize - address && m_flash.read(address, out);
}

void IspBootLoader::respond(const std::string &answer, const std::optional<Fault> &fault, Link &link)
{
    // The text is turned into bytes so the fault plan can shape it.
    link.send(FaultPlan::shape(std::vector<uint8_t>(answer.begin(), answer.end()), fault));
}
