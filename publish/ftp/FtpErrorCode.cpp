#include "publish/ftp/FtpErrorCode.h"

#include "platform/ErrorDescription.h"

#include <cerrno>

namespace razo {

namespace {

int loginCode(const FtpFailure& failure)
{
    // The server refused the name itself, or told us the password was wrong.
    if (failure.lastCommand == QLatin1String("USER"))
        return kNetIncorrectUserName;
    if (failure.lastCommand == QLatin1String("PASS") &&
        failure.replyText.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return kNetIncorrectPassword;
    return kNetLoginFailure;
}

int connectCode(long osErrno)
{
    switch (osErrno) {
    case 0:
    case ECONNREFUSED:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN: return kNetCannotConnect;
    case ETIMEDOUT: return kNetTimeout;
    default: return int(osErrno);
    }
}

// curl reports any 421 reply ("service not available, closing control
// connection") as a timeout. It is the server turning us away: before the
// login the connection was refused, later the server ended it.
int closedByServerCode(const FtpFailure& failure)
{
    const QString& command = failure.lastCommand;
    if (command.isEmpty() || command == QLatin1String("USER") || command == QLatin1String("PASS"))
        return kNetCannotConnect;
    return kNetConnectionAborted;
}

int lostCode(long osErrno) { return osErrno == ECONNRESET ? kNetConnectionReset : kNetConnectionAborted; }

} // namespace

int ftpErrorCode(const FtpFailure& failure)
{
    switch (failure.result) {
    case CURLE_OK: return 0;
    case CURLE_COULDNT_RESOLVE_HOST: return kNetNameNotResolved;
    case CURLE_COULDNT_CONNECT: return connectCode(failure.osErrno);
    case CURLE_LOGIN_DENIED: return loginCode(failure);
    case CURLE_OPERATION_TIMEDOUT:
        return failure.replyText.startsWith(QLatin1String("421")) ? closedByServerCode(failure) : kNetTimeout;
    case CURLE_ABORTED_BY_CALLBACK: return kNetOperationCancelled;
    case CURLE_URL_MALFORMAT: return kNetInvalidUrl;
    case CURLE_UNSUPPORTED_PROTOCOL: return kNetUnrecognizedScheme;
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST: return kNetPassiveNotAvailable;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_FTP_WEIRD_SERVER_REPLY: return lostCode(failure.osErrno);
    case CURLE_READ_ERROR: return failure.localErrno ? failure.localErrno : EIO;
    case CURLE_OUT_OF_MEMORY: return ENOMEM;
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
        // The server said no; its reply text tells why.
        return kNetExtendedError;
    default: return kNetInternalError;
    }
}

} // namespace razo
