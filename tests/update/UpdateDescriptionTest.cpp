// The description file's line rules and the textual version comparison.
#include "update/UpdateDescription.h"

#include <gtest/gtest.h>

using namespace razo;

// Comparison is by text, ignoring case, not by number. Against 3.04.08, "3.10.00" wins at the
// third character ('1' > '0') and "10.00.00" loses at the first ('1' < '3'). A longer string with
// the same prefix ("3.04.08a") is newer, a prefix ("3.04.0") is not, and the empty version never
// is.
TEST(UpdateVersion, ComparedAsTextIgnoringCase)
{
    struct Case {
        const char* remote;
        bool newer;
    };
    const Case cases[] = {
        {"3.04.09", true},  {"3.10.00", true},   {"4", true},       {"3.04.08a", true}, {"3.04.08", false},
        {"3.04.07", false}, {"10.00.00", false}, {"3.04.0", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isNewerVersion(c.remote, "3.04.08"), c.newer) << c.remote;
    // B and b are equal when case is ignored, so neither is newer. C sorts after b.
    EXPECT_FALSE(isNewerVersion("3.04.08B", "3.04.08b"));
    EXPECT_TRUE(isNewerVersion("3.04.08C", "3.04.08b"));
}

// Each of the first two lines loses its last character, whatever it is. With CR LF the CR goes;
// with LF only a real character goes, so "3.05.00\n" yields "3.05.0".
TEST(UpdateDescription, LinesLoseTheirLastCharacter)
{
    struct Case {
        const char* name;
        QByteArray text;
        DescriptionParse result;
        QByteArray version;
        QByteArray url;
        QByteArray sha256;
    };
    // The parsed digest is lower case: the upper-case row expects 64 'a'.
    const QByteArray digest(64, 'a');
    // The third line is optional. The sha256 prefix may be any case and followed by a space, and
    // unlike the first two lines it needs no line end. Only 64 hex characters pass; anything else
    // is BadDigest. Lines after the third are ignored. A NUL before the line feed ends the text
    // there. Empty lines parse as Ok with empty fields.
    const Case cases[] = {
        {"CR LF", "3.05.00\r\nhttp://h/f/setup.exe\r\n", DescriptionParse::Ok, "3.05.00", "http://h/f/setup.exe", ""},
        {"LF only", "3.05.00\nhttp://h/setup.exe\n", DescriptionParse::Ok, "3.05.0", "http://h/setup.ex", ""},
        {"more lines ignored", "4\r\nu/x\r\nanything\r\nmore\r\n", DescriptionParse::Ok, "4", "u/x", ""},
        {"digest, upper case", "4\r\nu/x\r\nsha256:" + QByteArray(64, 'A') + "\r\n", DescriptionParse::Ok, "4", "u/x",
         digest},
        {"digest without line end", "4\r\nu/x\r\nSHA256: " + digest, DescriptionParse::Ok, "4", "u/x", digest},
        {"digest cut short", "4\r\nu/x\r\nsha256:abc\r\n", DescriptionParse::BadDigest, "", "", ""},
        {"digest not hex", "4\r\nu/x\r\nsha256:" + QByteArray(64, 'g'), DescriptionParse::BadDigest, "", "", ""},
        {"single line", "3.05.00\r\n", DescriptionParse::MissingLineFeed, "", "", ""},
        {"second line open", "3.05.00\r\nhttp://h/setup.exe", DescriptionParse::MissingLineFeed, "", "", ""},
        {"ends at NUL", QByteArray("3.05.00\r\nhttp://h/s\0\r\n", 22), DescriptionParse::MissingLineFeed, "", "", ""},
        {"empty lines", "\n\n", DescriptionParse::Ok, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateDescription description;
        // Rejected rows expect empty fields, so a failed parse leaves the default-constructed
        // description as it was.
        ASSERT_EQ(parseUpdateDescription(c.text, description), c.result);
        EXPECT_EQ(description.version, c.version);
        EXPECT_EQ(description.downloadUrl, c.url);
        EXPECT_EQ(description.sha256, c.sha256);
    }
}
