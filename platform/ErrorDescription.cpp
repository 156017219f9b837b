/*
 * Picks the text for an error code by its range. A code outside kNetFirstCode..kNetLastCode goes
 * to the system's errorText, and a code inside is looked up in a fixed table of code and message
 * pairs. A system code without a real text gets a generic unknown text. A code in the network
 * range that has no row gets a text that names its number. The table is searched linearly, so its
 * order does not matter, and a duplicate code would only ever show its first text.
 */
#include "platform/ErrorDescription.h"

#include "platform/ErrorText.h"

namespace razo {

namespace {

// One row of the table: a code of the network range and its Latin-1 message.
struct NetText {
    int code;
    const char* text;
};

// Holds only part of the range; for example kNetExtendedError (12003) has no row, so it falls
// through to the numbered text.
constexpr NetText kNetTexts[] = {
    {12001, "No more handles could be generated at this time."},
    {12002, "The request has timed out."},
    {12004, "An internal error has occurred."},
    {12005, "The URL is invalid."},
    {12006, "The URL scheme could not be recognized, or is not supported."},
    {12007, "The server name could not be resolved."},
    {12008, "The requested protocol could not be located."},
    {12011, "The requested option cannot be set, only queried."},
    {12012, "WinINet support is being shut down or unloaded."},
    {12013,
     "The request to connect and log on to an FTP server could not be completed because the supplied user name is incorrect."},
    {12014,
     "The request to connect and log on to an FTP server could not be completed because the supplied password is incorrect."},
    {12015, "The request to connect and log on to an FTP server failed."},
    {12016, "The requested operation is invalid."},
    {12017,
     "The operation was canceled, usually because the handle on which the request was operating was closed before the operation completed."},
    {12018, "The type of handle supplied is incorrect for this operation."},
    {12019, "The requested operation cannot be carried out because the handle supplied is not in the correct state."},
    {12020, "The request cannot be made via a proxy."},
    {12021, "A required registry value could not be located."},
    {12022, "A required registry value was located but is an incorrect type or has an invalid value."},
    {12023, "Direct network access cannot be made at this time."},
    {12024, "An asynchronous request could not be made because a zero context value was supplied."},
    {12025, "An asynchronous request could not be made because a callback function has not been set."},
    {12026, "The required operation could not be completed because one or more requests are pending."},
    {12027, "The format of the request is invalid."},
    {12028, "The requested item could not be located."},
    {12029, "The attempt to connect to the server failed."},
    {12030, "The connection with the server has been terminated."},
    {12031, "The connection with the server has been reset."},
    {12032, "The function needs to redo the request."},
    {12033, "The request to the proxy was invalid."},
    {12034, "A user interface or other blocking operation has been requested."},
    {12036, "The request failed because the handle already exists."},
    {12044, "The server is requesting client authentication."},
    {12046, "Client authorization is not set up on this computer."},
    {12047, "The application could not start an asynchronous thread."},
    {12049, "Another thread has a password dialog box in progress."},
    {12050, "The dialog box should be retried."},
    {12110,
     "The requested operation cannot be made on the FTP session handle because an operation is already in progress."},
    {12111, "The FTP operation was not completed because the session was aborted."},
    {12112, "Passive mode is not available on the server."},
    {12158, "The function was unable to cache the file."},
    {12159, "The required protocol stack is not loaded and the application cannot start WinSock."},
    {12163, "The Internet connection has been lost."},
    {12164, "The Web site or server indicated is unreachable."},
    {12165, "The designated proxy server cannot be reached."},
    {12166, "There was an error in the automatic proxy configuration script."},
    {12167,
     "The automatic proxy configuration script could not be downloaded. The INTERNET_FLAG_MUST_CACHE_REQUEST flag was set."},
    {12171, "The function failed due to a security check."},
};

// glibc answers a code it does not know with "Unknown error N".
bool systemKnows(int code, const QString& text)
{
    // Zero and negative codes are never taken as known, so GetErrorDescription(0) or
    // GetErrorDescription(-1) gives the unknown text whatever errorText returns.
    return code > 0 && !text.isEmpty() && !text.startsWith(QLatin1String("Unknown error"));
}

} // namespace

QString GetErrorDescription(int code)
{
    // Example: 2 is below 12000, so errorText(2) decides; 16000 is above kNetLastCode and likewise
    // takes the system path.
    if (code < kNetFirstCode || code > kNetLastCode) {
        const QString text = errorText(code);
        return systemKnows(code, text) ? text : QStringLiteral("Unknown error code.");
    }
    // A match returns the row's text; for example 12029 gives the failed-connect message.
    for (const NetText& entry : kNetTexts)
        if (entry.code == code)
            return QString::fromLatin1(entry.text);
    // Reached for a code in range without a row, for example 15000, whose number is put into the
    // generic network text.
    return QStringLiteral("Error code from the WinINet functions. Error #%1").arg(code);
}

} // namespace razo
