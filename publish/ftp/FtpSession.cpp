#include "publish/ftp/FtpSession.h"

#include "platform/CurlEasy.h"
#include "platform/CurlMulti.h"
#include "platform/ErrorDescription.h"
#include "publish/ftp/FtpErrorCode.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace razo {

namespace {

// Limits so that a silent server cannot hold a run forever; STOP ends any
// wait sooner.
constexpr long kConnectTimeoutS = 20;
constexpr long kResponseTimeoutS = 60;
constexpr long kStallTimeoutS = 60;

bool hasLineBreak(const QByteArray& text) { return text.contains('\r') || text.contains('\n') || text.contains('\0'); }

// USER and PASS go on the control connection as they are: a CR or LF (or
// any other control character) would end the line and start a command.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// A path the server is asked to delete or remove never climbs out of the
// login folder, whatever a listing said.
bool climbs(const QByteArray& wire)
{
    for (const QByteArray& segment : wire.split('/'))
        if (segment == "." || segment == "..")
            return true;
    return false;
}

using Clock = std::chrono::steady_clock;

// A host name, an IPv4 address or an IPv6 address; anything else could
// change the meaning of the URL.
QString urlHost(const QString& host)
{
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z0-9._-]+$)"));
    static const QRegularExpression ipv6(QStringLiteral(R"(^\[?[0-9A-Fa-f:.]+\]?$)"));
    const QString trimmed = host.trimmed();
    if (name.match(trimmed).hasMatch())
        return trimmed;
    if (trimmed.contains(QLatin1Char(':')) && ipv6.match(trimmed).hasMatch()) {
        QString bare = trimmed;
        bare.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        return QLatin1Char('[') + bare + QLatin1Char(']');
    }
    return {};
}

// The URL of a remote path (relative to the login folder), each segment
// percent-encoded; a folder ends in '/'.
QByteArray remoteUrl(const QString& host, const QByteArray& wire, bool folder)
{
    QList<QByteArray> encoded;
    for (const QByteArray& segment : wire.split('/'))
        if (!segment.isEmpty())
            encoded.append(QUrl::toPercentEncoding(QString::fromUtf8(segment)));
    QByteArray url = "ftp://" + host.toUtf8() + "/" + encoded.join('/');
    if (folder && !encoded.isEmpty())
        url += '/';
    return url;
}

} // namespace

bool FtpOutcome::cancelled() const { return code == kNetOperationCancelled; }

struct FtpSession::Curl {
    // The sockets curl has open (control and data connections); declared
    // first, so that they outlive the handles that close them.
    std::set<curl_socket_t> sockets;
    CurlEasy easy;
    CurlMulti multi;
    CurlSlist quotes;
    QByteArray body;
    qint64 bodyLimit = 0;
    bool bodyTooLong = false;
    // An upload's source and what is left of its size.
    int fd = -1;
    qint64 unread = 0;
    int fileErrno = 0;
    // The step's deadline grows with its bytes; `expected` is known up front
    // for uploads, 0 for listings.
    const FtpLimits* limits = nullptr;
    bool bounded = false;
    Clock::time_point started;
    qint64 expected = 0;
    bool timedOut = false;
    const std::atomic<bool>* stop = nullptr;
    // What was said last on the control connection.
    QString lastCommand;
    QByteArray reply;
    QByteArray features;
    QByteArray sizeReply;

    static int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* self = static_cast<Curl*>(user);
        const QByteArray text(data, qsizetype(size));
        if (type == CURLINFO_HEADER_OUT) {
            // A new command: its reply follows.
            self->lastCommand = QString::fromLatin1(text.trimmed().split(' ').value(0)).toUpper();
            self->reply.clear();
        } else if (type == CURLINFO_HEADER_IN) {
            self->reply += text;
            if (self->lastCommand == QLatin1String("FEAT"))
                self->features += text;
            if (self->lastCommand == QLatin1String("SIZE"))
                self->sizeReply += text;
        }
        return 0;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Curl*>(user);
        const qsizetype bytes = qsizetype(size * count);
        if (self->body.size() + bytes > self->bodyLimit) {
            self->bodyTooLong = true;
            return 0; // curl ends the transfer with CURLE_WRITE_ERROR
        }
        self->body.append(data, bytes);
        return size * count;
    }

    // Reads no more than the size the file had when it was opened, so that
    // a file that grows meanwhile cannot hold the upload.
    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Curl*>(user);
        const size_t wanted = size_t(std::min<qint64>(qint64(size * count), self->unread));
        if (wanted == 0)
            return 0;
        ssize_t got;
        do {
            got = ::read(self->fd, buffer, wanted);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            self->fileErrno = errno ? errno : EIO;
            return CURL_READFUNC_ABORT;
        }
        self->unread -= got;
        return size_t(got);
    }

    // Also called about once a second while curl blocks on a reply (after
    // an upload it waits for the server's 226 that way).
    static int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        auto* self = static_cast<Curl*>(user);
        if (self->stop->load()) {
            self->dropConnections();
            return 1;
        }
        if (!self->bounded)
            return 0;
        const qint64 bytes = std::max({self->expected, qint64(downloaded), qint64(uploaded)});
        const std::chrono::duration<double> elapsed = Clock::now() - self->started;
        if (elapsed.count() <= self->limits->transferSeconds(bytes))
            return 0;
        self->timedOut = true;
        self->dropConnections();
        return 1;
    }

    static curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address)
    {
        const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd < 0)
            return CURL_SOCKET_BAD;
        static_cast<Curl*>(user)->sockets.insert(fd);
        return fd;
    }

    static int onCloseSocket(void* user, curl_socket_t fd)
    {
        static_cast<Curl*>(user)->sockets.erase(fd);
        return ::close(fd);
    }

    // After STOP or a missed deadline nothing more is said or awaited: every
    // connection is shut down, so that the QUIT curl sends when it closes one
    // fails at once instead of waiting for a server that may never answer.
    void dropConnections()
    {
        for (const curl_socket_t fd : sockets)
            ::shutdown(fd, SHUT_RDWR);
    }

    QString replyText() const
    {
        QByteArray text = reply;
        text.replace('\r', QByteArray()).replace('\n', QByteArray());
        return QString::fromUtf8(text.left(1023));
    }

    // Every step starts from the same options; the connection itself stays
    // in the multi handle's cache between steps.
    void prepare(const FtpLogin& login, const std::atomic<bool>& stopFlag, const QByteArray& url)
    {
        easy.reset();
        body.clear();
        bodyLimit = 0;
        bodyTooLong = false;
        bounded = false;
        timedOut = false;
        stop = &stopFlag;
        quotes.clear();
        easy.setUrl(url.toStdString());
        easy.setOption(CURLOPT_PORT, long(quint16(login.port)));
        easy.setOption(CURLOPT_USERNAME, login.login.toUtf8().constData());
        easy.setOption(CURLOPT_PASSWORD, login.password.toUtf8().constData());
        easy.setOption(CURLOPT_PROTOCOLS_STR, "ftp");
        easy.setOption(CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        easy.setConnectTimeout(kConnectTimeoutS);
        easy.setOption(CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutS);
        easy.setOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
        easy.setOption(CURLOPT_LOW_SPEED_TIME, kStallTimeoutS);
        easy.setOption(CURLOPT_DEBUGFUNCTION, &Curl::onDebug);
        easy.setOption(CURLOPT_DEBUGDATA, this);
        easy.setOption(CURLOPT_VERBOSE, 1L);
        easy.setOption(CURLOPT_OPENSOCKETFUNCTION, &Curl::onOpenSocket);
        easy.setOption(CURLOPT_OPENSOCKETDATA, this);
        easy.setOption(CURLOPT_CLOSESOCKETFUNCTION, &Curl::onCloseSocket);
        easy.setOption(CURLOPT_CLOSESOCKETDATA, this);
        easy.setProgressFunction(&Curl::onProgress, this);
    }

    // A listing or upload: its deadline grows with its bytes (curl's own
    // timeout is the backstop for a transfer that never reports progress).
    void bound(const FtpLimits& stepLimits, qint64 expectedBytes, qint64 mostBytes)
    {
        limits = &stepLimits;
        bounded = true;
        expected = expectedBytes;
        started = Clock::now();
        easy.setOption(CURLOPT_TIMEOUT_MS,
                       long(std::min(stepLimits.transferSeconds(mostBytes) * 1000.0 + 1000.0, double(LONG_MAX))));
    }

    FtpOutcome run()
    {
        lastCommand.clear();
        reply.clear();
        sizeReply.clear();
        fileErrno = 0;
        const CurlError error = multi.run(easy, stop);
        if (stop->load())
            dropConnections();
        FtpFailure failure;
        failure.result = error.curlCode();
        if (failure.result == CURLE_OK && error)
            failure.result = CURLE_FAILED_INIT;
        if (failure.result == CURLE_OK)
            return {};
        if (timedOut && !stop->load())
            failure.result = CURLE_OPERATION_TIMEDOUT;
        curl_easy_getinfo(easy.get(), CURLINFO_OS_ERRNO, &failure.osErrno);
        failure.lastCommand = lastCommand;
        failure.replyText = replyText();
        failure.localErrno = fileErrno;
        FtpOutcome outcome{ftpErrorCode(failure), failure.replyText};
        if (bodyTooLong) {
            outcome.code = EFBIG;
            outcome.listingTooLong = true;
        }
        return outcome;
    }
};

FtpSession::FtpSession(const std::atomic<bool>& stop, const FtpLimits& limits)
    : m_stop(stop), m_limits(limits), m_curl(std::make_unique<Curl>())
{
}

FtpSession::~FtpSession() { close(); }

QByteArray FtpSession::wirePath(const QString& remotePath)
{
    QByteArray path = remotePath.toUtf8().replace('\\', '/');
    while (path.startsWith('/'))
        path.remove(0, 1);
    return path;
}

FtpOutcome FtpSession::connect(const FtpLogin& login)
{
    close();
    m_login = login;
    m_login.host = urlHost(login.host);
    if (m_login.host.isEmpty())
        return {kNetNameNotResolved, {}};
    if (hasControlCharacter(login.login))
        return {kNetIncorrectUserName, {}};
    if (hasControlCharacter(login.password))
        return {kNetIncorrectPassword, {}};
    if (!m_curl->easy.valid() || !m_curl->multi.valid())
        return {kNetInternalError, {}};

    m_curl->prepare(m_login, m_stop, remoteUrl(m_login.host, {}, true));
    m_curl->easy.setOption(CURLOPT_NOBODY, 1L);
    // "*": a server without FEAT is fine, it simply offers no MLSD.
    m_curl->quotes.append("*FEAT");
    m_curl->easy.setOption(CURLOPT_QUOTE, m_curl->quotes.get());
    m_curl->features.clear();
    const FtpOutcome outcome = m_curl->run();
    if (!outcome.ok())
        return outcome;
    m_connected = true;
    // RFC 3659: MLSD comes with the MLST feature.
    for (const QByteArray& line : m_curl->features.split('\n'))
        if (line.trimmed().toUpper().startsWith("MLST"))
            m_mlsd = true;
    return outcome;
}

FtpOutcome FtpSession::list(const QString& remoteFolder, QList<FtpEntry>& entries)
{
    entries.clear();
    const QByteArray wire = wirePath(remoteFolder);
    m_curl->prepare(m_login, m_stop, remoteUrl(m_login.host, wire, true));
    m_curl->easy.setOption(CURLOPT_CUSTOMREQUEST, m_mlsd ? "MLSD" : "LIST");
    m_curl->easy.setWriteFunction(&Curl::onWrite, m_curl.get());
    m_curl->bodyLimit = m_limits.listingMaxBytes;
    m_curl->bound(m_limits, 0, m_limits.listingMaxBytes);
    const FtpOutcome outcome = m_curl->run();
    if (outcome.ok())
        entries = m_mlsd ? parseMlsdListing(m_curl->body) : parseListListing(m_curl->body);
    m_curl->body.clear();
    return outcome;
}

FtpOutcome FtpSession::quote(const QByteArray& command)
{
    if (hasLineBreak(command))
        return {kNetInvalidUrl, {}};
    m_curl->prepare(m_login, m_stop, remoteUrl(m_login.host, {}, true));
    m_curl->easy.setOption(CURLOPT_NOBODY, 1L);
    m_curl->quotes.append(command.constData());
    m_curl->easy.setOption(CURLOPT_QUOTE, m_curl->quotes.get());
    return m_curl->run();
}

FtpOutcome FtpSession::deleteFile(const QString& remotePath)
{
    const QByteArray wire = wirePath(remotePath);
    if (wire.isEmpty() || climbs(wire))
        return {kNetInvalidUrl, {}};
    return quote("DELE " + wire);
}

FtpOutcome FtpSession::removeDirectory(const QString& remotePath)
{
    const QByteArray wire = wirePath(remotePath);
    if (wire.isEmpty() || climbs(wire))
        return {kNetInvalidUrl, {}};
    return quote("RMD " + wire);
}

FtpOutcome FtpSession::command(const QString& text) { return quote(text.toUtf8()); }

FtpOutcome FtpSession::upload(const QString& localPath, const QString& remotePath, qint64& bytes)
{
    bytes = 0;
    const QByteArray wire = wirePath(remotePath);
    if (wire.isEmpty() || hasLineBreak(wire))
        return {kNetInvalidUrl, {}};
    // Non-blocking, so that a FIFO cannot hold the run in open(); the kind is
    // taken from the opened descriptor, so that no swap after a check can
    // lead to a device.
    const int fd = ::open(QFile::encodeName(localPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {errno ? errno : ENOENT, {}};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return {error, {}};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        FtpOutcome refused{EINVAL, {}};
        refused.notRegularFile = true;
        return refused;
    }
    bytes = info.st_size;

    m_curl->prepare(m_login, m_stop, remoteUrl(m_login.host, wire, false));
    m_curl->fd = fd;
    m_curl->unread = bytes;
    m_curl->easy.setOption(CURLOPT_UPLOAD, 1L);
    m_curl->easy.setOption(CURLOPT_TRANSFERTEXT, 0L);
    m_curl->easy.setOption(CURLOPT_READFUNCTION, &Curl::onRead);
    m_curl->easy.setOption(CURLOPT_READDATA, m_curl.get());
    m_curl->easy.setOption(CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes));
    m_curl->bound(m_limits, bytes, bytes);
    const FtpOutcome outcome = m_curl->run();
    m_curl->fd = -1;
    ::close(fd);
    return outcome;
}

FtpOutcome FtpSession::remoteSize(const QString& remotePath, qint64& bytes)
{
    bytes = kFtpNotListed;
    const QByteArray wire = wirePath(remotePath);
    if (wire.isEmpty() || hasLineBreak(wire))
        return {kNetInvalidUrl, {}};
    // "*": a refused SIZE is no failure; the listing answers instead.
    FtpOutcome outcome = quote("*SIZE " + wire);
    if (!outcome.ok())
        return outcome;
    const QByteArray reply = m_curl->sizeReply.trimmed();
    if (reply.startsWith("213 ")) {
        bool number = false;
        const qint64 size = reply.mid(4).trimmed().toLongLong(&number);
        if (number && size >= 0) {
            bytes = size;
            return outcome;
        }
    }
    const qsizetype slash = remotePath.lastIndexOf(QLatin1Char('\\'));
    const QString folder = slash < 0 ? QStringLiteral("\\") : remotePath.left(slash + 1);
    const QString name = remotePath.mid(slash + 1);
    QList<FtpEntry> entries;
    outcome = list(folder, entries);
    if (!outcome.ok())
        return outcome;
    for (const FtpEntry& entry : entries)
        if (!entry.directory && entry.name == name)
            bytes = entry.size >= 0 ? entry.size : kFtpSizeNotShown;
    return outcome;
}

void FtpSession::close()
{
    if (m_curl) {
        if (m_stop.load())
            m_curl->dropConnections();
        m_curl->multi.closeConnections();
    }
    m_connected = false;
    m_mlsd = false;
}

} // namespace razo
