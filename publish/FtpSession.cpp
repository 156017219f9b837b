/*
 * Drives FTP through one libcurl easy handle run by a multi handle. Each step (connect, list,
 * quote-based commands, upload) resets the easy handle through Curl::prepare with the same login,
 * URL and timeout options, and then runs it on the multi handle. The multi handle's connection
 * cache keeps the control connection between steps until close drops it. A debug callback records
 * the last command sent and the reply to it. On failure, run turns the curl code, OS errno, local
 * file errno and server reply into one FtpOutcome code through ftpErrorCode. The stop flag is read
 * by the progress callback and passed to the multi loop, so another thread can end any step.
 */
#include "publish/FtpSession.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <cstdio>

#include "platform/CurlEasy.h"
#include "platform/CurlMulti.h"
#include "platform/ErrorDescription.h"
#include "publish/FtpErrorCode.h"

namespace razo {

namespace {

// Limits so that a silent server cannot hold a run forever; STOP ends any
// wait sooner.
constexpr long kConnectTimeoutS = 20;
constexpr long kResponseTimeoutS = 60;
// With CURLOPT_LOW_SPEED_LIMIT of 1, a transfer moving less than 1 byte per second for 60 s is
// aborted.
constexpr long kStallTimeoutS = 60;

// A CR, LF or NUL would end the command on the control connection, and the rest would reach the
// server as a second command, so such text is refused.
bool hasLineBreak(const QByteArray& text)
{
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

// A host name, an IPv4 address or an IPv6 address; anything else could
// change the meaning of the URL.
QString urlHost(const QString& host)
{
    // Names may hold only letters, digits, dot, underscore and hyphen; "board-1.lan" passes
    // unchanged.
    static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z0-9._-]+$)"));
    static const QRegularExpression ipv6(QStringLiteral(R"(^\[?[0-9A-Fa-f:.]+\]?$)"));
    const QString trimmed = host.trimmed();
    if (name.match(trimmed).hasMatch()) return trimmed;
    // Only text with a colon is tried as IPv6. Brackets are stripped and put back once, so "::1"
    // and "[::1]" both give "[::1]". The empty result is what connect turns into
    // kNetNameNotResolved.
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
        if (!segment.isEmpty()) encoded.append(QUrl::toPercentEncoding(QString::fromUtf8(segment)));
    QByteArray url = "ftp://" + host.toUtf8() + "/" + encoded.join('/');
    if (folder && !encoded.isEmpty()) url += '/';
    return url;
}

} // namespace

bool FtpOutcome::cancelled() const { return code == kNetOperationCancelled; }

struct FtpSession::Curl {
    CurlEasy easy;
    CurlMulti multi;
    CurlSlist quotes;
    QByteArray body;
    std::FILE* file = nullptr;
    int fileErrno = 0;
    // What was said last on the control connection.
    QString lastCommand;
    QByteArray reply;
    QByteArray features;

    // Curl reports each sent command as HEADER_OUT and each reply line as HEADER_IN. Only the verb
    // is kept, uppercased, and reply lines accumulate until the next command, so a multi-line
    // reply is kept whole. FEAT reply lines also go to features for connect to read.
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
            if (self->lastCommand == QLatin1String("FEAT")) self->features += text;
        }
        return 0;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* user)
    {
        static_cast<Curl*>(user)->body.append(data, qsizetype(size * count));
        return size * count;
    }

    // ferror tells a read error from end of file. The errno (EIO if unset) is kept for the
    // outcome, and CURL_READFUNC_ABORT ends the upload; returning 0 without an error tells curl
    // the file is complete.
    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Curl*>(user);
        const size_t got = std::fread(buffer, size, count, self->file);
        if (got == 0 && std::ferror(self->file)) {
            self->fileErrno = errno ? errno : EIO;
            return CURL_READFUNC_ABORT;
        }
        return got;
    }

    // A non-zero return makes curl abort the step, so a set stop flag ends it at the next progress
    // call.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
    }

    QString replyText() const
    {
        // Line breaks are removed and the text is cut to 1023 bytes before it is decoded.
        QByteArray text = reply;
        text.replace('\r', QByteArray()).replace('\n', QByteArray());
        return QString::fromUtf8(text.left(1023));
    }

    // Every step starts from the same options; the connection itself stays
    // in the multi handle's cache between steps.
    void prepare(const FtpLogin& login, const std::atomic<bool>& stop, const QByteArray& url)
    {
        // The reset drops options of the previous step, such as CURLOPT_UPLOAD or
        // CURLOPT_CUSTOMREQUEST, so each step sets only what it needs.
        easy.reset();
        body.clear();
        quotes.clear();
        easy.setUrl(url.toStdString());
        // Only the low 16 bits reach curl, so 65557 becomes 21.
        easy.setOption(CURLOPT_PORT, long(quint16(login.port)));
        easy.setOption(CURLOPT_USERNAME, login.login.toUtf8().constData());
        easy.setOption(CURLOPT_PASSWORD, login.password.toUtf8().constData());
        easy.setOption(CURLOPT_PROTOCOLS_STR, "ftp");
        // NOCWD makes curl name the full path in one command instead of changing folders first.
        easy.setOption(CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        easy.setConnectTimeout(kConnectTimeoutS);
        easy.setOption(CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutS);
        easy.setOption(CURLOPT_LOW_SPEED_LIMIT, 1L);
        easy.setOption(CURLOPT_LOW_SPEED_TIME, kStallTimeoutS);
        easy.setOption(CURLOPT_DEBUGFUNCTION, &Curl::onDebug);
        easy.setOption(CURLOPT_DEBUGDATA, this);
        // Curl calls the debug function only in verbose mode, so onDebug depends on this line.
        easy.setOption(CURLOPT_VERBOSE, 1L);
        easy.setProgressFunction(&Curl::onProgress, const_cast<std::atomic<bool>*>(&stop));
    }

    FtpOutcome run(const std::atomic<bool>& stop)
    {
        lastCommand.clear();
        reply.clear();
        fileErrno = 0;
        const CurlError error = multi.run(easy, &stop);
        FtpFailure failure;
        failure.result = error.curlCode();
        // A CurlError that reports failure while carrying CURLE_OK is mapped to CURLE_FAILED_INIT,
        // so it cannot pass as success.
        if (failure.result == CURLE_OK && error) failure.result = CURLE_FAILED_INIT;
        if (failure.result == CURLE_OK) return {};
        // The diagnostic fields are gathered only on failure; a successful step returns the
        // default outcome with code 0.
        curl_easy_getinfo(easy.get(), CURLINFO_OS_ERRNO, &failure.osErrno);
        failure.lastCommand = lastCommand;
        failure.replyText = replyText();
        failure.localErrno = fileErrno;
        return {ftpErrorCode(failure), failure.replyText};
    }
};

FtpSession::FtpSession(const std::atomic<bool>& stop) : m_stop(stop), m_curl(std::make_unique<Curl>()) {}

FtpSession::~FtpSession() { close(); }

QByteArray FtpSession::wirePath(const QString& remotePath)
{
    QByteArray path = remotePath.toUtf8().replace('\\', '/');
    while (path.startsWith('/')) path.remove(0, 1);
    return path;
}

FtpOutcome FtpSession::connect(const FtpLogin& login)
{
    // Closing first means a second connect never reuses the old connection or the old MLSD flag.
    close();
    m_login = login;
    m_login.host = urlHost(login.host);
    if (m_login.host.isEmpty()) return {kNetNameNotResolved, {}};
    if (!m_curl->easy.valid() || !m_curl->multi.valid()) return {kNetInternalError, {}};

    m_curl->prepare(m_login, m_stop, remoteUrl(m_login.host, {}, true));
    // NOBODY on the root folder URL lets curl log in and run the quoted FEAT without any transfer.
    m_curl->easy.setOption(CURLOPT_NOBODY, 1L);
    // "*": a server without FEAT is fine, it simply offers no MLSD.
    m_curl->quotes.append("*FEAT");
    m_curl->easy.setOption(CURLOPT_QUOTE, m_curl->quotes.get());
    m_curl->features.clear();
    const FtpOutcome outcome = m_curl->run(m_stop);
    if (!outcome.ok()) return outcome;
    m_connected = true;
    // RFC 3659: MLSD comes with the MLST feature.
    for (const QByteArray& line : m_curl->features.split('\n'))
        if (line.trimmed().toUpper().startsWith("MLST")) m_mlsd = true;
    return outcome;
}

FtpOutcome FtpSession::list(const QString& remoteFolder, QList<FtpEntry>& entries)
{
    // The list is cleared first, so a failed listing leaves the caller with no entries.
    entries.clear();
    const QByteArray wire = wirePath(remoteFolder);
    m_curl->prepare(m_login, m_stop, remoteUrl(m_login.host, wire, true));
    // The custom request replaces curl's own listing command. The body collected by onWrite is
    // then parsed by the parser that matches the command sent.
    m_curl->easy.setOption(CURLOPT_CUSTOMREQUEST, m_mlsd ? "MLSD" : "LIST");
    m_curl->easy.setWriteFunction(&Curl::onWrite, m_curl.get());
    const FtpOutcome outcome = m_curl->run(m_stop);
    if (outcome.ok()) entries = m_mlsd ? parseMlsdListing(m_curl->body) : parseListListing(m_curl->body);
    return outcome;
}

FtpOutcome FtpSession::quote(const QByteArray& command)
{
    // A command with a line break is refused before anything is sent.
    if (hasLineBreak(command)) return {kNetInvalidUrl, {}};
    m_curl->prepare(m_login, m_stop, remoteUrl(m_login.host, {}, true));
    m_curl->easy.setOption(CURLOPT_NOBODY, 1L);
    // The quote list is a member, so it stays alive until run has finished with it.
    m_curl->quotes.append(command.constData());
    m_curl->easy.setOption(CURLOPT_QUOTE, m_curl->quotes.get());
    return m_curl->run(m_stop);
}

FtpOutcome FtpSession::deleteFile(const QString& remotePath) { return quote("DELE " + wirePath(remotePath)); }

FtpOutcome FtpSession::removeDirectory(const QString& remotePath) { return quote("RMD " + wirePath(remotePath)); }

FtpOutcome FtpSession::command(const QString& text) { return quote(text.toUtf8()); }

FtpOutcome FtpSession::upload(const QString& localPath, const QString& remotePath)
{
    const QByteArray wire = wirePath(remotePath);
    // An empty wire path names the login folder itself, not a file, so there is nothing to upload
    // to.
    if (wire.isEmpty() || hasLineBreak(wire)) return {kNetInvalidUrl, {}};
    std::FILE* file = std::fopen(QFile::encodeName(localPath).constData(), "rb");
    // A local open failure is returned as the errno (ENOENT if unset) in the same code field as
    // the network codes.
    if (!file) return {errno ? errno : ENOENT, {}};
    // The size lets curl announce the file length. If ftell fails it returns -1, the size option
    // is left unset, and curl sends until onRead returns 0.
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);

    m_curl->prepare(m_login, m_stop, remoteUrl(m_login.host, wire, false));
    m_curl->file = file;
    m_curl->easy.setOption(CURLOPT_UPLOAD, 1L);
    m_curl->easy.setOption(CURLOPT_TRANSFERTEXT, 0L);
    m_curl->easy.setOption(CURLOPT_READFUNCTION, &Curl::onRead);
    m_curl->easy.setOption(CURLOPT_READDATA, m_curl.get());
    if (size >= 0) m_curl->easy.setOption(CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
    const FtpOutcome outcome = m_curl->run(m_stop);
    // The pointer is cleared before fclose, so the handle never keeps a closed file.
    m_curl->file = nullptr;
    std::fclose(file);
    return outcome;
}

void FtpSession::close()
{
    if (m_curl) m_curl->multi.closeConnections();
    m_connected = false;
    m_mlsd = false;
}

} // namespace razo
