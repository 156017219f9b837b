// The loader result codes as std::error_code, as the program's messages use them.
#include "razo/LoaderError.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace {

// Each listed code has a fixed message, the category "loader", and tests true. Codes 4000+n carry
// board status n with that status's text, as 4002, 4007 and 4255 show. Unlisted codes such as 4300
// and -1 get "loader error N".
TEST(LoaderError, EveryNamedCodeHasItsMeaning)
{
    struct Case {
        int code;
        const char* message;
    };
    const Case cases[] = {
        {1022, "incomplete reply from the board"},
        {1023, "no reply from the board"},
        {2103, "the input file could not be loaded"},
        {2120, "switching the board to program mode failed"},
        {2121, "switching the board to run mode failed"},
        {2143, "port unusable, unexpected reply, or a transfer step failed"},
        {2145, "the board's disk volume is not ready"},
        {2174, "a PIC reply began with the wrong command byte"},
        {2176, "emptying the receive buffer failed"},
        {2177, "wrong check byte in a board reply"},
        {12288, "no file name has been specified"},
        {12289, "the file could not be opened"},
        {12290, "the file is empty or could not be read"},
        {4002, "the board loader answered with status 2: Cannot write to hard drive."},
        {4007,
         "the board loader answered with status 7: Cannot initialize hard drive. Possible hard drive is not formatted."},
        {4255, "the board loader answered with status 255: Common Uart0Loader error.."},
        {4300, "loader error 4300"},
        {-1, "loader error -1"},
    };
    for (const Case& c : cases) {
        std::error_code ec = razo::makeLoaderError(c.code);
        EXPECT_EQ(ec.message(), c.message) << c.code;
        EXPECT_EQ(ec.category().name(), std::string("loader"));
        EXPECT_TRUE(ec) << c.code;
    }
    // Zero is the only value that means no error.
    EXPECT_FALSE(razo::makeLoaderError(0));
}

TEST(LoaderError, ComesFromTheEnumAndSortsOutReplyAndStatusCodes)
{
    // The enum converts directly into a std::error_code, which compares equal both to
    // makeLoaderError of the same number and to the enum value.
    std::error_code volume = razo::LoaderErrc::VolumeNotReady;
    EXPECT_EQ(volume.value(), 2145);
    EXPECT_EQ(volume, razo::makeLoaderError(2145));
    EXPECT_EQ(volume, razo::LoaderErrc::VolumeNotReady);
    EXPECT_NE(volume, razo::LoaderErrc::Transfer);

    // Of the numbers checked here, only 1022 and 1023 count as incomplete replies.
    EXPECT_TRUE(razo::isIncompleteReply(razo::makeLoaderError(1022).value()));
    EXPECT_TRUE(razo::isIncompleteReply(razo::makeLoaderError(1023).value()));
    EXPECT_FALSE(razo::isIncompleteReply(razo::makeLoaderError(2143).value()));
    // The same number in another category is not the loader's.
    EXPECT_EQ(razo::makeLoaderError(1023), razo::LoaderErrc::ReplyNone);
    // Comparison includes the category, so generic 1023 differs from the loader's 1023.
    EXPECT_NE(std::error_code(1023, std::generic_category()), razo::LoaderErrc::ReplyNone);

    // boardStatus returns n for 4000+n. Plain 4000 and codes outside that range give -1.
    EXPECT_EQ(razo::boardStatus(razo::makeLoaderError(4007)), 7);
    EXPECT_EQ(razo::boardStatus(razo::makeLoaderError(4000)), -1);
    EXPECT_EQ(razo::boardStatus(razo::makeLoaderError(2143)), -1);
}

// The serial-port codes that a loader passes through are system error numbers.
TEST(LoaderError, PassedThroughPortCodesCompareEqualToTheSystemErrors)
{
    // A passed-through EACCES compares equal to std::errc::permission_denied, and its message adds
    // a serial-port prefix to the system text.
    std::error_code denied = razo::makeLoaderError(EACCES);
    EXPECT_EQ(denied, std::errc::permission_denied);
    EXPECT_EQ(denied.message(), "serial port error: Permission denied");
    // The loader's own codes do not match system conditions.
    EXPECT_NE(razo::makeLoaderError(2143), std::errc::permission_denied);
}

} // namespace
