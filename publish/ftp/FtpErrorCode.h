#pragma once
// curl's result of an FTP step mapped onto the code whose text the user
// reads (GetErrorDescription): the network codes for what went wrong on the
// way, the system's errno where the system failed.
#include <QString>

#include <curl/curl.h>

namespace razo {

struct FtpFailure {
    CURLcode result = CURLE_OK;
    long osErrno = 0;    // curl's saved errno of a failed connect or transfer
    QString lastCommand; // the verb last sent, upper case ("USER", "PASS", ...)
    QString replyText;   // the server's reply to it
    int localErrno = 0;  // a local file that could not be read
};

int ftpErrorCode(const FtpFailure& failure);

} // namespace razo
