/*
 * Runs one libcurl transfer per call. configure limits it to http and https, sets the timeouts,
 * the stall rule and the CA file, and attaches a Sink and the caller's stop flag. receive takes
 * each chunk and either appends it to a byte array up to a limit or writes it to a file descriptor
 * while hashing it. The flags receive sets in the Sink let finish turn curl's error into one
 * TransferOutcome. fetchToMemory and downloadToFile differ in the Sink, the overall timeout and
 * the size limit curl checks up front.
 */
#include "update/HttpTransfer.h"

#include "platform/CurlEasy.h"
#include "platform/ErrorText.h"
#include "update/UpdateConstants.h"

#include <QCryptographicHash>

#include <cerrno>
#include <unistd.h>

namespace razo {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
// A description file is tiny; a stalled server must not keep the thread.
constexpr long kFetchTimeoutSeconds = 60;
// A download slower than one byte a second for a minute has stalled.
constexpr long kStallSeconds = 60;
constexpr long kMaxRedirects = 10;

// What the write callback of one transfer sees.
struct Sink {
    QByteArray* memory = nullptr;
    std::size_t memoryLimit = 0;
    bool memoryFull = false;
    int fd = -1;
    std::uint64_t fileLimit = 0;
    std::uint64_t written = 0;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    bool started = false;
    bool tooLarge = false;
    int writeErrno = 0;
};

bool writeAll(int fd, const char* data, std::size_t size, int& errnum)
{
    // Loops because write may take only part of the buffer. An interrupted call is retried, and
    // any other failure leaves its errno in errnum.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errnum = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& sink = *static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    sink.started = true;
    if (sink.memory) {
        // Example with limit 10 and 6 bytes held: a chunk of 3 is kept whole and accepted. A chunk
        // of 8 keeps 4, fills the array and returns 0, which ends the transfer.
        const std::size_t room = sink.memoryLimit - static_cast<std::size_t>(sink.memory->size());
        sink.memory->append(data, static_cast<qsizetype>(std::min(room, bytes)));
        if (bytes < room)
            return bytes;
        sink.memoryFull = true;
        return 0; // enough read: stop the transfer
    }
    if (sink.written + bytes > sink.fileLimit) {
        sink.tooLarge = true;
        return 0;
    }
    if (!writeAll(sink.fd, data, bytes, sink.writeErrno))
        return 0;
    sink.hash.addData(QByteArrayView(data, static_cast<qsizetype>(bytes)));
    sink.written += bytes;
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* stop = static_cast<const std::atomic<bool>*>(user);
    // A non-zero return makes curl abort; without a stop flag the transfer runs on.
    return stop && stop->load() ? 1 : 0;
}

bool startsWithHttps(const QString& url) { return url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive); }

// False when the transfer cannot be held to http and https.
bool configure(CurlEasy& easy, const QString& url, const TransferOptions& options, Sink& sink)
{
    // A non-zero result from either call refuses the transfer. A URL beginning with https may only
    // be redirected to https.
    if (easy.setOption(CURLOPT_PROTOCOLS_STR, "http,https") ||
        easy.setOption(CURLOPT_REDIR_PROTOCOLS_STR, startsWithHttps(url) ? "https" : "http,https"))
        return false;
    easy.setUrl(url.toStdString());
    easy.setUserAgent(kUpdateAgentName);
    easy.setFollowRedirects(true);
    easy.setOption(CURLOPT_MAXREDIRS, kMaxRedirects);
    // An HTTP error status means the file could not be opened, not a body to read.
    easy.setOption(CURLOPT_FAILONERROR, 1L);
    easy.setConnectTimeout(kConnectTimeoutSeconds);
    easy.setOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
    easy.setOption(CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    if (!options.caFile.isEmpty())
        easy.setCaFile(options.caFile.toStdString());
    easy.setWriteFunction(receive, &sink);
    easy.setProgressFunction(progress, const_cast<std::atomic<bool>*>(options.stop));
    return true;
}

// Never a cached copy: the program must see the newest release.
CurlSlist noCacheHeaders()
{
    CurlSlist headers;
    headers.append("Cache-Control: no-cache");
    headers.append("Pragma: no-cache");
    return headers;
}

TransferResult finish(CurlEasy& easy, const CurlError& error, const Sink& sink, const TransferOptions& options)
{
    TransferResult result;
    result.detail = QString::fromStdString(error.message());
    const CURLcode code = error.curlCode();
    // Order matters here. A stop set during the transfer wins over the error it caused, and a full
    // memory buffer counts as done because receive ended the transfer on reaching the limit.
    if (!error || (code == CURLE_WRITE_ERROR && sink.memoryFull))
        result.outcome = TransferOutcome::Done;
    else if (options.stop && options.stop->load())
        result.outcome = TransferOutcome::Stopped;
    else if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        result.outcome = TransferOutcome::TooLarge;
    else if (sink.writeErrno != 0) {
        result.outcome = TransferOutcome::WriteFailed;
        result.detail = errorText(sink.writeErrno);
    } else
        result.outcome = sink.started ? TransferOutcome::ReadFailed : TransferOutcome::NotOpened;
    if (result.outcome == TransferOutcome::Done)
        result.detail.clear();
    result.verifiedHttps = result.outcome == TransferOutcome::Done && easy.peerVerified();
    return result;
}

} // namespace

TransferResult fetchToMemory(const QString& url, std::size_t maxBytes, const TransferOptions& options, QByteArray& data)
{
    CurlEasy easy;
    if (!easy)
        return {};
    Sink sink;
    // The limit counts from an empty array. A body longer than maxBytes is cut there and still
    // reported as done.
    data.clear();
    sink.memory = &data;
    sink.memoryLimit = maxBytes;
    if (!configure(easy, url, options, sink))
        return {};
    easy.setTimeout(kFetchTimeoutSeconds);
    const CurlSlist headers = noCacheHeaders();
    easy.setHeaders(headers);
    const CurlError error = easy.perform();
    return finish(easy, error, sink, options);
}

TransferResult downloadToFile(const QString& url, int fd, std::uint64_t maxBytes, const TransferOptions& options,
                              QByteArray& sha256)
{
    CurlEasy easy;
    if (!easy)
        return {};
    Sink sink;
    sink.fd = fd;
    sink.fileLimit = maxBytes;
    if (!configure(easy, url, options, sink))
        return {};
    // A size announced up front is refused before any data comes.
    easy.setOption(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    const CurlSlist headers = noCacheHeaders();
    easy.setHeaders(headers);
    const CurlError error = easy.perform();
    TransferResult result = finish(easy, error, sink, options);
    if (result.outcome == TransferOutcome::Done)
        sha256 = sink.hash.result().toHex();
    return result;
}

} // namespace razo
