// What the user reads for an error code, how curl's results map onto those
// codes, and how the server's listings are read.
#include "platform/ErrorDescription.h"
#include "platform/ErrorText.h"
#include "publish/ftp/FtpErrorCode.h"
#include "publish/ftp/FtpListing.h"
#include "publish/ftp/FtpSession.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace razo;

// Each code is checked against its full text. The named codes have texts of their own, and the
// rest of 12000 to 15999 gets the numbered fallback. errno values take errorText, and anything
// else, zero and negatives included, is unknown. Both bounds are pinned from each side: 11999 and
// 16000 fall outside, 12000 and 15999 inside.
TEST(GetErrorDescription, TextsByCode)
{
    const struct {
        int code;
        QString text;
    } cases[] = {
        {12002, QStringLiteral("The request has timed out.")},
        {12007, QStringLiteral("The server name could not be resolved.")},
        {12013,
         QStringLiteral(
             "The request to connect and log on to an FTP server could not be completed because the supplied user name is incorrect.")},
        {12015, QStringLiteral("The request to connect and log on to an FTP server failed.")},
        {12029, QStringLiteral("The attempt to connect to the server failed.")},
        {12030, QStringLiteral("The connection with the server has been terminated.")},
        {12171, QStringLiteral("The function failed due to a security check.")},
        // In the range without a text of its own, 12000 and 12003 included.
        {12000, QStringLiteral("Error code from the WinINet functions. Error #12000")},
        {12003, QStringLiteral("Error code from the WinINet functions. Error #12003")},
        {15999, QStringLiteral("Error code from the WinINet functions. Error #15999")},
        // System codes keep the system's text; codes it does not know have none.
        {ENOENT, errorText(ENOENT)},
        {ECONNREFUSED, errorText(ECONNREFUSED)},
        {11999, QStringLiteral("Unknown error code.")},
        {16000, QStringLiteral("Unknown error code.")},
        {0, QStringLiteral("Unknown error code.")},
        {-5, QStringLiteral("Unknown error code.")},
    };
    // Streaming the code after a failed EXPECT_EQ names the row, since every row shares this one
    // assertion.
    for (const auto& test : cases)
        EXPECT_EQ(GetErrorDescription(test.code), test.text) << test.code;
    // The table only compares against errorText, which would pass even if both returned the same
    // wrong string; this line fixes the expected ENOENT text itself.
    EXPECT_EQ(GetErrorDescription(ENOENT), QStringLiteral("No such file or directory"));
}

namespace {

// Fills just the fields ftpErrorCode reads and leaves the others zero or empty, so each table row
// names only what sets it apart.
FtpFailure failure(CURLcode result, long osErrno = 0, const QString& command = {}, const QString& reply = {},
                   int localErrno = 0)
{
    FtpFailure value;
    value.result = result;
    value.osErrno = osErrno;
    value.lastCommand = command;
    value.replyText = reply;
    value.localErrno = localErrno;
    return value;
}

} // namespace

// The curl result picks the code, and the other fields refine it. For CURLE_COULDNT_CONNECT, a
// refused or unreachable host gives kNetCannotConnect, while EADDRNOTAVAIL is returned as itself.
// For CURLE_LOGIN_DENIED, USER gives kNetIncorrectUserName, and after PASS the reply wording tells
// an incorrect password from a general login failure. A 421 after STOR counts as an aborted
// connection rather than a refused one. A local errno such as EACCES on a read error is returned
// unchanged.
TEST(FtpErrorCode, CurlResultsMapOntoTheCodesTheUserReads)
{
    const struct {
        FtpFailure failure;
        int code;
    } cases[] = {
        {failure(CURLE_COULDNT_RESOLVE_HOST), kNetNameNotResolved},
        {failure(CURLE_COULDNT_CONNECT, ECONNREFUSED), kNetCannotConnect},
        {failure(CURLE_COULDNT_CONNECT, EHOSTUNREACH), kNetCannotConnect},
        {failure(CURLE_COULDNT_CONNECT, EADDRNOTAVAIL), EADDRNOTAVAIL},
        {failure(CURLE_LOGIN_DENIED, 0, QStringLiteral("USER"), QStringLiteral("530 No such user.")),
         kNetIncorrectUserName},
        {failure(CURLE_LOGIN_DENIED, 0, QStringLiteral("PASS"), QStringLiteral("530 Password incorrect.")),
         kNetIncorrectPassword},
        {failure(CURLE_LOGIN_DENIED, 0, QStringLiteral("PASS"), QStringLiteral("530 Login incorrect.")),
         kNetLoginFailure},
        {failure(CURLE_OPERATION_TIMEDOUT), kNetTimeout},
        // curl reports every 421 as a timeout; it is the server turning us away.
        {failure(CURLE_OPERATION_TIMEDOUT, 0, {}, QStringLiteral("421 Too many connections")), kNetCannotConnect},
        {failure(CURLE_OPERATION_TIMEDOUT, 0, QStringLiteral("PASS"), QStringLiteral("421 Bye")), kNetCannotConnect},
        {failure(CURLE_OPERATION_TIMEDOUT, 0, QStringLiteral("STOR"), QStringLiteral("421 Idle timeout")),
         kNetConnectionAborted},
        {failure(CURLE_RECV_ERROR, ECONNRESET), kNetConnectionReset},
        {failure(CURLE_GOT_NOTHING), kNetConnectionAborted},
        {failure(CURLE_ABORTED_BY_CALLBACK), kNetOperationCancelled},
        {failure(CURLE_QUOTE_ERROR, 0, QStringLiteral("SITE"), QStringLiteral("500 Unknown SITE command.")),
         kNetExtendedError},
        {failure(CURLE_UPLOAD_FAILED), kNetExtendedError},
        {failure(CURLE_FTP_WEIRD_PASV_REPLY), kNetPassiveNotAvailable},
        {failure(CURLE_READ_ERROR, 0, {}, {}, EACCES), EACCES},
        {failure(CURLE_SSL_CONNECT_ERROR), kNetInternalError},
    };
    // Printing the curl result labels a failing row; rows with the same result, such as the three
    // timeouts, are then told apart only by their order.
    for (const auto& test : cases)
        EXPECT_EQ(ftpErrorCode(test.failure), test.code) << test.failure.result;
}

// Facts are read without regard to case, and a date-only modify value does not spoil the line. The
// name is everything after the single space that ends the facts, so " leading space" keeps its
// extra space. The cdir and pdir lines come back as the . and .. folders, an OS.unix slink type
// counts as a file without a size, and a line with no space is dropped.
TEST(FtpListing, MlsdFacts)
{
    const QByteArray listing = "type=cdir;modify=20240101000000; .\r\n"
                               "type=pdir;modify=20240101000000; ..\r\n"
                               "modify=20240101;perm=el;size=4096;type=dir;unique=1; sub\r\n"
                               "Type=File;Size=3; with space.txt\r\n"
                               "type=file;size=1;  leading space\r\n"
                               "type=OS.unix=slink:/x; link\r\n"
                               "garbage-without-space\r\n";
    // Each entry is written as name, directory flag and, only where the listing gave one, size.
    const QList<FtpEntry> expected = {
        {".", true},    {"..", true}, {"sub", true, 4096}, {"with space.txt", false, 3}, {" leading space", false, 1},
        {"link", false}};
    EXPECT_EQ(parseMlsdListing(listing), expected);
}

// The total line and the blank line are skipped, a bare LF ends a line as CRLF does, and a line
// without a group column still parses. A symlink yields the name before " -> " with the link's own
// size, and names with spaces stay whole. DOS lines mark folders with <DIR> and no size, and take
// two- or four-digit years and either clock style.
TEST(FtpListing, UnixAndDosLines)
{
    const QByteArray listing = "total 12\r\n"
                               "drwxr-xr-x    2 0        0            4096 Dec 13 01:50 sub\r\n"
                               "-rw-r--r--    1 ftp      ftp             3 Jan  1  2023 a file.txt\r\n"
                               "-rw-r--r-- 1 owner 3 Jan 1 12:00 nogroup.txt\n"
                               "lrwxrwxrwx    1 0        0               5 Dec 13 01:50 link -> target\r\n"
                               "drwxr-xr-x    2 0        0            4096 Dec 13 01:50 .hidden\r\n"
                               "01-31-24  09:15PM       <DIR>          Dos Folder\r\n"
                               "01-31-2024  21:15              1234 dos.txt\r\n"
                               "\r\n";
    const QList<FtpEntry> expected = {{"sub", true, 4096},     {"a file.txt", false, 3}, {"nogroup.txt", false, 3},
                                      {"link", false, 5},      {".hidden", true, 4096},  {"Dos Folder", true},
                                      {"dos.txt", false, 1234}};
    EXPECT_EQ(parseListListing(listing), expected);
}

// Only a plain name of the listed folder is ever sent back to the server.
TEST(FtpListing, PlainListedNames)
{
    // Leading dots, doubled dots inside a name, spaces and a trailing tilde are all allowed.
    for (const char* name : {"a.txt", ".hidden", "..x", "a b", "x..y", "index.htm~"})
        EXPECT_TRUE(isPlainListedName(QString::fromUtf8(name))) << name;
    // Refused are the empty name, the two dot entries, any forward or back slash anywhere, and
    // control characters, since a CR LF would end the command line and start a second one.
    for (const char* name :
         {"", ".", "..", "../victim.txt", "..\\victim.txt", "sub/x", "/abs", "a\\b", "x\r\nDELE y", "tab\there"})
        EXPECT_FALSE(isPlainListedName(QString::fromUtf8(name))) << name;
}

// Backslash paths become slash-separated bytes with every leading separator dropped, so a path is
// sent relative to where the login lands. The root itself becomes an empty path, and a doubled
// leading forward slash is dropped as well.
TEST(FtpSession, RemotePathsGoOnTheWireWithSlashesBelowTheLoginFolder)
{
    EXPECT_EQ(FtpSession::wirePath(QStringLiteral("\\")), QByteArray());
    EXPECT_EQ(FtpSession::wirePath(QStringLiteral("\\name.txt")), QByteArray("name.txt"));
    EXPECT_EQ(FtpSession::wirePath(QStringLiteral("\\sub\\a b.txt")), QByteArray("sub/a b.txt"));
    EXPECT_EQ(FtpSession::wirePath(QStringLiteral("//sub/x")), QByteArray("sub/x"));
}
