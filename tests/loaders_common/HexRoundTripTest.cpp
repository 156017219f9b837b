// Random images written by srec_cat (an independent HEX writer) load back
// byte-identical through the reader.
#include "HexFixture.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// offset is where the bytes start in the image.
struct Segment {
    long offset;
    std::vector<unsigned char> bytes;
};

// Takes 2 to 8 random cut points, sorts them and drops duplicates, then pairs them in order as
// start and end. A leftover odd cut is ignored. Example: cuts 100, 300 and 900 give one 200-byte
// segment at 100. Segments never overlap, each holds at least one byte and at most 40000, and two
// equal cuts yield no segment at all.
std::vector<Segment> randomSegments(std::mt19937& rng, long space)
{
    // Sorted distinct cut points give non-overlapping segments with gaps.
    std::uniform_int_distribution<long> pick(0, space - 1);
    std::vector<long> cuts;
    int pairs = std::uniform_int_distribution<int>(1, 4)(rng);
    for (int i = 0; i < pairs * 2; ++i)
        cuts.push_back(pick(rng));
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<Segment> segments;
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t i = 0; i + 1 < cuts.size(); i += 2) {
        long length = std::min(cuts[i + 1] - cuts[i], 40000L);
        Segment s{cuts[i], std::vector<unsigned char>(static_cast<size_t>(length))};
        for (auto& b : s.bytes)
            b = static_cast<unsigned char>(byte(rng));
        segments.push_back(std::move(s));
    }
    return segments;
}

// Writes each segment to its own temporary binary file. It builds one srec_cat command that places
// each file at its offset and appends the caller's output options, then deletes the binaries. The
// caller must delete the returned output file.
std::string writeWithSrecCat(const std::vector<Segment>& segments, const std::string& tag,
                             const std::string& outputOptions)
{
    std::string command = "srec_cat";
    for (size_t i = 0; i < segments.size(); ++i) {
        std::string bin = HexRun::tempPath((tag + "-" + std::to_string(i) + ".bin").c_str());
        std::ofstream(bin, std::ios::binary)
            .write(reinterpret_cast<const char*>(segments[i].bytes.data()),
                   static_cast<std::streamsize>(segments[i].bytes.size()));
        command += " " + bin + " -binary -offset " + std::to_string(segments[i].offset);
    }
    std::string out = HexRun::tempPath((tag + ".out").c_str());
    command += " -o " + out + " " + outputOptions + " 2>/dev/null";
    // EXPECT_EQ rather than ASSERT_EQ because gtest's fatal assertions cannot be used in a
    // function that returns a value. On failure, the command line is printed.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    for (size_t i = 0; i < segments.size(); ++i)
        std::remove(HexRun::tempPath((tag + "-" + std::to_string(i) + ".bin").c_str()).c_str());
    return out;
}

void expectSameImage(const std::vector<Segment>& segments, const HexRun& run, long space)
{
    // -1 marks a byte that was never written. Gaps must therefore stay unwritten after loading
    // too, and a stray store outside every segment fails the comparison.
    std::vector<int> expected(static_cast<size_t>(space), -1), loaded(static_cast<size_t>(space), -1);
    for (const auto& s : segments)
        for (size_t i = 0; i < s.bytes.size(); ++i)
            expected[static_cast<size_t>(s.offset) + i] = s.bytes[i];
    for (const auto& store : run.stores) {
        // The bounds are asserted before indexing, so a wrong address fails the test instead of
        // writing outside the vector.
        ASSERT_GE(store.address, 0);
        ASSERT_LE(store.address + static_cast<long>(store.data.size()), space);
        for (size_t i = 0; i < store.data.size(); ++i)
            loaded[static_cast<size_t>(store.address) + i] = store.data[i];
    }
    EXPECT_TRUE(expected == loaded);
}

} // namespace

TEST(HexRoundTrip, IntelWithLinearAddressesFromSrecCat)
{
    // A fixed seed makes every round reproducible.
    std::mt19937 rng(20261212);
    const long space = 0x80000;
    // The rounds cycle through three data record lengths, including the 255-byte maximum.
    const char* recordLengths[] = {"-obs=16", "-obs=32", "-obs=255"};
    for (int round = 0; round < 6; ++round) {
        auto segments = randomSegments(rng, space);
        std::string hex = writeWithSrecCat(segments, "intel", std::string("-intel ") + recordLengths[round % 3]);
        HexRun run;
        // The space exceeds 16 bits, so srec_cat emits extended linear address records, and the
        // fixture must add their base.
        run.applyBase = true;
        EXPECT_EQ(run.readFile(hex, 1), 0) << "round " << round;
        expectSameImage(segments, run, space);
        std::remove(hex.c_str());
    }
}

TEST(HexRoundTrip, MotorolaS1FromSrecCat)
{
    std::mt19937 rng(4711);
    const long space = 0x10000; // S1 records carry 16-bit addresses
    for (int round = 0; round < 4; ++round) {
        auto segments = randomSegments(rng, space);
        std::string s19 = writeWithSrecCat(segments, "s19",
                                           "-motorola -disable=header -disable=data-count -execution-start-address=0");
        HexRun run;
        // Format 2 selects Motorola parsing.
        EXPECT_EQ(run.readFile(s19, 2), 0) << "round " << round;
        expectSameImage(segments, run, space);
        std::remove(s19.c_str());
    }
}
