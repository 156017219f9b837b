#pragma once
// The update agent's HTTP(S) transfers over libcurl: the description file
// into memory, the installer into an open file. Only http and https are
// followed; a transfer that starts on https never leaves it on a redirect,
// so "came over verified HTTPS" holds for every hop.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace razo {

struct TransferOptions {
    // CA bundle used instead of the system's to verify servers; empty = system.
    QString caFile;
    // Set by another thread to abort a running transfer.
    const std::atomic<bool>* stop = nullptr;
};

enum class TransferOutcome {
    Done,
    NotOpened,   // no connection, TLS failure or an HTTP error status
    ReadFailed,  // the connection broke after the data had begun
    WriteFailed, // the local file could not be written
    TooLarge,    // more than the allowed size
    Stopped,     // the stop flag was set
    NoHandle,    // libcurl could not be set up
};

struct TransferResult {
    TransferOutcome outcome = TransferOutcome::NoHandle;
    // Whether the data came over HTTPS with a verified certificate.
    bool verifiedHttps = false;
    // curl's own text, or the system's for a write failure.
    QString detail;
};

// Reads at most maxBytes of the resource (the rest is not fetched).
TransferResult fetchToMemory(const QString& url, std::size_t maxBytes, const TransferOptions& options,
                             QByteArray& data);

// Writes the resource to the open file descriptor fd, refusing more than
// maxBytes, and hashes it with SHA-256 on the way (lower-case hex in sha256).
TransferResult downloadToFile(const QString& url, int fd, std::uint64_t maxBytes, const TransferOptions& options,
                              QByteArray& sha256);

} // namespace razo
