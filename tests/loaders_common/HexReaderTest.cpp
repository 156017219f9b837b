/*
 * Tests razo::ReadHexFile through HexRun. The cases cover per-line parse failures in Intel
 * (formats 1 and 3) and Motorola (format 2) input, extended-address records, the end record, store
 * refusals, parameter and open errors, and lines longer than the reader's buffer. Each failure
 * case checks both the result code and the exact sequence of messages. The extended type and base
 * are reader state that can be read after a read finishes and, in format 3, carry into the next
 * read, so the test that leaves a segment behind resets it.
 */
#include "HexFixture.h"

#include <gtest/gtest.h>

using Messages = std::vector<std::string>;

namespace {

// An Intel end record. It is appended after each bad line so that only the bad line can cause the
// failure.
const char* kEnd = ":00000001FF\n";

// One bad line, then the reader's three closing messages.
Messages lineFailure(const std::string& why, const std::string& line)
{
    // The message order is: the field's complaint, the generic line error, the offending line
    // itself including its newline, and the file error.
    return {why, "Error parsing the line.", line, "Error loading the file."};
}

} // namespace

TEST(HexReader, LineFailuresReportFieldLineAndResultOne)
{
    // Example for "wrong checksum": 01+00+00+00+01 sums to 0x02, so the valid check byte is 0xFE
    // and FF must be rejected.
    struct Row {
        const char* name;
        int format;
        std::string line;
        const char* message;
    } rows[] = {
        {"empty line", 1, "\n", "Line should start with ':' character"},
        {"no colon", 1, "00000001FF\n", "Line should start with ':' character"},
        {"bad count", 1, ":G0000001FF\n", "Cannot read number of bytes for the line"},
        {"bad address", 1, ":0000x00100\n", "Cannot read data address for the line"},
        {"bad type", 1, ":000000Z0FF\n", "Cannot read record type for the line"},
        {"type 05 in format 1", 1, ":0400000500000000F7\n", "Invalid value for the record type"},
        {"type 06 in format 3", 3, ":00000006FA\n", "Invalid value for the record type"},
        {"short data", 1, ":0400000001020\n", "Cannot read data byte from the hex file line"},
        {"no checksum", 1, ":0100000001\n", "Cannot read checksum byte for the line"},
        {"wrong checksum", 1, ":0100000001FF\n", "Calculated checksum does not match to the read one."},
        {"S-record not S", 2, ":00000001FF\n", "Line should start with ':' character"},
        {"S0 record", 2, "S0030000FC\n", "Invalid value for the record type"},
        {"S1 count below 3", 2, "S1020000FD\n", "Cannot read number of bytes for the line"},
        {"S1 wrong checksum", 2, "S1040000AA00\n", "Calculated checksum does not match to the read one."},
    };
    // Each row gets a fresh HexRun, so messages and stores from earlier rows never accumulate.
    for (const auto& r : rows) {
        HexRun run;
        // The reader stops at the bad line, so no store happens and the end record is never
        // reached.
        EXPECT_EQ(run.readText(r.line + kEnd, r.format), 1) << r.name;
        EXPECT_EQ(run.messages, lineFailure(r.message, r.line)) << r.name;
        EXPECT_TRUE(run.stores.empty()) << r.name;
    }
}

TEST(HexReader, Format1DataBasesAndEnd)
{
    HexRun run;
    run.applyBase = true;
    // lower-case digits, a count-0 data record, 03 ignored, 04 and 02 bases;
    // everything after the end record is never read.
    EXPECT_EQ(run.readText(":02001000abcd76\n"
                           ":00000000\x30\x30\n" // count 0: stores nothing
                           ":0400000300001234B3\n"
                           ":020000040001F9\n"
                           ":01200000AA35\n"
                           ":020000021000EC\n"
                           ":01001000559A\n"
                           ":00000001FF\n"
                           "garbage that would fail\n"),
              0);
    // Trace: the first record has no base, so it lands at 0x0010. The 04 record with base 0x0001
    // puts 0x2000 at 0x10000+0x2000=0x12000. The 02 record with 0x1000 puts 0x10 at
    // 0x10000+0x10=0x10010. The count-0 and 03 records store nothing.
    std::vector<HexStore> expected{
        {0x0010, {0xAB, 0xCD}},
        {0x12000, {0xAA}},
        {0x10010, {0x55}},
    };
    EXPECT_EQ(run.stores, expected);
    EXPECT_TRUE(run.messages.empty());
    // After the read, the type and base still hold the last extended record, the 02 record with
    // 0x1000.
    EXPECT_EQ(razo::HexExtendedType(), 2);
    EXPECT_EQ(razo::HexExtendedBase(), 0x1000u);

    // A new read starts from base 0, type 0.
    HexRun again;
    // In format 1 a new read starts again from type 0 and base 0.
    EXPECT_EQ(again.readText(kEnd), 0);
    EXPECT_EQ(razo::HexExtendedType(), 0);
    EXPECT_EQ(razo::HexExtendedBase(), 0u);
}

TEST(HexReader, Format3ResolvesSegmentsAndKeepsThemAcrossReads)
{
    HexRun run;
    EXPECT_EQ(run.readText(":020000021000EC\n"     // segment 0x1000 -> +0x10000
                           ":0400000512345678E3\n" // type 05: accepted, no data
                           ":0100100055\x39\x41\n"
                           ":01002001AA34\n", // end record still passes its data on
                           3),
              0);
    // applyBase is off here, yet the segment's 0x10000 is already added, so in format 3 the reader
    // resolves the segment itself. The end record's own byte is stored as well.
    std::vector<HexStore> expected{{0x10010, {0x55}}, {0x10020, {0xAA}}};
    EXPECT_EQ(run.stores, expected);

    HexRun next; // the segment value survives into the next read
    EXPECT_EQ(next.readText(":010000007788\n:00000001FF\n", 3), 0);
    ASSERT_EQ(next.stores.size(), 1u);
    // The new read has no 02 record, yet address 0 becomes 0x10000.
    EXPECT_EQ(next.stores[0].address, 0x10000);
    // Reset for other tests.
    HexRun reset;
    // A zero segment restores base 0 for later format-3 reads in this process.
    reset.readText(":020000020000FC\n:00000001FF\n", 3);
}

TEST(HexReader, MotorolaRecords)
{
    HexRun run;
    // The count 07 covers two address bytes, four data bytes and the check byte. The data goes to
    // 0x1234, and the S9 record ends the file.
    EXPECT_EQ(run.readText("S107123401020304A8\nS9030000FC\n", 2), 0);
    std::vector<HexStore> expected{{0x1234, {1, 2, 3, 4}}};
    EXPECT_EQ(run.stores, expected);
}

TEST(HexReader, MissingEndRecordAndStoreRefusals)
{
    HexRun noEnd;
    // Without an end record the result is 1 with only the closing message, and the store made
    // before the failure is kept.
    EXPECT_EQ(noEnd.readText(":0100000055AA\n"), 1);
    EXPECT_EQ(noEnd.messages, Messages{"Error loading the file."});
    EXPECT_EQ(noEnd.stores.size(), 1u); // bytes stored before the failure stay

    HexRun outOfRange;
    // A store answer of 2 becomes the result along with the out-of-range message. Reading stops at
    // the first refusal, so the second record is never stored.
    outOfRange.refuseWith = 2;
    EXPECT_EQ(outOfRange.readText(":0100000055AA\n:0100010066\x39\x38\n:00000001FF\n"), 2);
    EXPECT_EQ(outOfRange.messages,
              Messages{"Address in hex file is out of range for the selected processor or toolkit"});
    EXPECT_EQ(outOfRange.stores.size(), 1u);

    HexRun other;
    // Any other nonzero answer is passed back unchanged as the result, with only the generic
    // closing message.
    other.refuseWith = 7;
    EXPECT_EQ(other.readText(":0100000055AA\n:00000001FF\n"), 7);
    EXPECT_EQ(other.messages, Messages{"Error loading the file."});
}

TEST(HexReader, ParameterAndFileErrors)
{
    HexRun run;
    // Format 4 is rejected before the file name is looked at.
    EXPECT_EQ(razo::ReadHexFile(&run, "x.hex", 4, &HexRun::store, &HexRun::report), 1);
    EXPECT_EQ(razo::ReadHexFile(&run, "", 1, &HexRun::store, &HexRun::report), 1);
    EXPECT_EQ(razo::ReadHexFile(&run, nullptr, 1, &HexRun::store, &HexRun::report), 1);
    EXPECT_EQ(razo::ReadHexFile(&run, "/nonexistent/x.hex", 1, &HexRun::store, &HexRun::report), 1);
    // /tmp exists but is a directory, so opening it for reading fails.
    EXPECT_EQ(razo::ReadHexFile(&run, "/tmp", 1, &HexRun::store, &HexRun::report), 1);
    // A regular file whose first read fails (EIO at address 0).
    EXPECT_EQ(razo::ReadHexFile(&run, "/proc/self/mem", 1, &HexRun::store, &HexRun::report), 1);
    // The messages appear in call order. The /proc/self/mem case reports two of them: the read
    // error, then the closing message.
    Messages expected{
        "Unkown value for paramater fileFormat",
        "hexFile parameter should point to a valid file name.",
        "hexFile parameter should point to a valid file name.",
        "Cannot open hexFile for reading.",
        "Cannot open hexFile for reading.",
        "Error reading from the hex file.",
        "Error loading the file.",
    };
    EXPECT_EQ(run.messages, expected);
    // No message callback: still the same results, nothing reported.
    EXPECT_EQ(razo::ReadHexFile(&run, "/nonexistent/x.hex", 1, &HexRun::store, nullptr), 1);
}

TEST(HexReader, OverlongLineIsReadAsSeveralLines)
{
    // 4095 characters fit the line buffer; the rest comes as the next "line".
    std::string line = ":00000001FF" + std::string(4095 - 11, ' ') + "tail\n";
    HexRun run;
    EXPECT_EQ(run.readText(":02000000ABCD86\n" + line), 0);
    EXPECT_EQ(run.stores.size(), 1u);

    // Here the padded data line is accepted. The leftover "x\n" is then parsed as its own line,
    // fails for lacking ':', and appears as the offending line at messages[2].
    std::string data = ":0100000055AA" + std::string(4095 - 13, ' ') + "x\n";
    HexRun cut;
    EXPECT_EQ(cut.readText(data + kEnd), 1);
    ASSERT_GE(cut.messages.size(), 3u);
    EXPECT_EQ(cut.messages[0], "Line should start with ':' character");
    EXPECT_EQ(cut.messages[2], "x\n");
}
