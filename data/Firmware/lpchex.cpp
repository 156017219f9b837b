// lpchex WORDS HEX: turns a list of 32-bit words (one per line, ';' starts
// a comment) into an Intel HEX image placed from address 0, little-endian.
// The word written as "checksum" (it must be the sixth, at 0x14) becomes the
// two's complement of the sum of the other seven exception vectors: the
// LPC2000 boot loader starts user code only when the eight add up to zero.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Index of the checksum word in the vector table; 5 * 4 bytes puts it at offset 0x14.
constexpr std::size_t kChecksumWord = 5; // at 0x14
constexpr std::size_t kVectorWords = 8;
// Data bytes per Intel HEX data record.
constexpr std::size_t kRecordBytes = 16;

struct Words {
    std::vector<std::uint32_t> values;
    // Set when the checksum placeholder is seen; parseWords fails without it.
    bool haveChecksum = false;
};

bool parseWords(std::istream& in, Words& words, std::string& error)
{
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Everything from ';' on is dropped before splitting. A blank or comment-only line yields
        // no token and is skipped.
        std::istringstream fields(line.substr(0, line.find(';')));
        std::string token;
        if (!(fields >> token))
            continue;
        std::string extra;
        if (fields >> extra) {
            error = "line " + std::to_string(number) + ": one word per line";
            return false;
        }
        if (token == "checksum") {
            // The checksum must follow exactly five words, so that its placeholder lands at index
            // 5.
            if (words.values.size() != kChecksumWord) {
                error = "line " + std::to_string(number) + ": the checksum belongs at 0x14";
                return false;
            }
            words.haveChecksum = true;
            // A zero placeholder; main computes the real value after parsing.
            words.values.push_back(0);
            continue;
        }
        // A leading "0x" is optional. At most eight hex digits keep the value within 32 bits
        // before stoul reads it.
        const std::string digits = token.rfind("0x", 0) == 0 ? token.substr(2) : token;
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            error = "line " + std::to_string(number) + ": not a 32-bit hexadecimal word: " + token;
            return false;
        }
        const unsigned long value = std::stoul(digits, nullptr, 16);
        words.values.push_back(static_cast<std::uint32_t>(value));
    }
    // Fewer than eight words would leave main summing past the end of the vector table.
    if (!words.haveChecksum || words.values.size() < kVectorWords) {
        error = "the image needs eight exception vectors with the checksum at 0x14";
        return false;
    }
    return true;
}

std::string record(unsigned type, unsigned address, const std::uint8_t* data, std::size_t size)
{
    char text[8];
    // The checksum covers the byte count, both address bytes, the type and every data byte. Its
    // two's complement low byte makes the whole record sum to zero modulo 256.
    unsigned sum = static_cast<unsigned>(size) + (address >> 8 & 0xFF) + (address & 0xFF) + type;
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(size));
    std::string line = std::string(":") + text;
    std::snprintf(text, sizeof text, "%04X%02X", address & 0xFFFF, type);
    line += text;
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(text, sizeof text, "%02X", data[i]);
        line += text;
        sum += data[i];
    }
    // For example, the end record sums to 0+0+0+1 = 1, so its checksum is 0xFF and the line reads
    // ":00000001FF".
    std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + text + "\n";
}

std::string intelHex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    unsigned upper = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kRecordBytes) {
        const auto address = static_cast<unsigned>(at);
        // Addresses beyond 64 KB need an extended linear address record (type 4) carrying the
        // upper 16 bits. It is emitted before the first data record of each new 64 KB block.
        if (address >> 16 != upper) {
            upper = address >> 16;
            const std::uint8_t segment[2] = {static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)};
            out += record(4, 0, segment, 2);
        }
        // The last record is shorter when the image is not a multiple of 16 bytes.
        const std::size_t size = std::min(kRecordBytes, bytes.size() - at);
        out += record(0, address, bytes.data() + at, size);
    }
    // The type 1 record closes the file.
    return out + record(1, 0, nullptr, 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: lpchex WORDS HEX\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "lpchex: cannot read " << argv[1] << "\n";
        return 1;
    }
    Words words;
    std::string error;
    if (!parseWords(in, words, error)) {
        std::cerr << "lpchex: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kVectorWords; ++i)
        if (i != kChecksumWord)
            sum += words.values[i];
    // Unsigned arithmetic wraps, so 0 - sum is the two's complement and all eight vectors then add
    // to zero modulo 2^32; a sum of 0x10 gives 0xFFFFFFF0.
    words.values[kChecksumWord] = 0u - sum;

    std::vector<std::uint8_t> bytes;
    // Each word is split into bytes starting with the least significant one.
    for (std::uint32_t word : words.values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));

    // Written under a temporary name so that a failed run leaves no half file.
    const std::string target = argv[2];
    const std::string temporary = target + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << intelHex(bytes);
        if (!out.flush()) {
            std::cerr << "lpchex: cannot write " << temporary << "\n";
            // The partly written temporary file is removed.
            std::remove(temporary.c_str());
            return 1;
        }
    }
    // If the rename fails, the temporary copy is removed and any existing target is left as it
    // was.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::cerr << "lpchex: cannot write " << target << "\n";
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
