#pragma once
// The text shown for an error code: a system error (errno) keeps the
// system's own text; a code of the network library's range (12000..15999,
// the numbers the FTP publisher maps curl's results onto) has its own text.
#include <QString>

namespace razo {

// Codes of the network range used by our own code.
enum NetErrorCode : int {
    kNetFirstCode = 12000,
    kNetLastCode = 15999,
    kNetTimeout = 12002,
    kNetExtendedError = 12003, // the server refused; its reply text says why
    kNetInternalError = 12004,
    kNetInvalidUrl = 12005,
    kNetUnrecognizedScheme = 12006,
    kNetNameNotResolved = 12007,
    kNetIncorrectUserName = 12013,
    kNetIncorrectPassword = 12014,
    kNetLoginFailure = 12015,
    kNetOperationCancelled = 12017,
    kNetCannotConnect = 12029,
    kNetConnectionAborted = 12030,
    kNetConnectionReset = 12031,
    kNetPassiveNotAvailable = 12112,
};

// "Unknown error code." for a system code the system has no text for.
QString GetErrorDescription(int code);

} // namespace razo
