/*
 * Carries one update run. CheckForUpdate fetches the description into memory, parses it and
 * compares versions, keeping the description and whether it came over verified HTTPS.
 * DownloadUpdate checks the folder and the installer name taken from the description's URL.
 * saveDownload streams the installer into a hidden temporary file beside the target, checks its
 * digest and renames it into place. m_detail holds the text of the last failure of either call.
 */
#include "update/UpdateAgent.h"

#include "core/AppConstants.h"
#include "platform/ErrorText.h"
#include "platform/ExitCleanup.h"
#include "update/HttpTransfer.h"
#include "update/NetworkState.h"
#include "update/UntrustedText.h"
#include "update/UpdateCodes.h"
#include "update/UpdateConstants.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace razo {

namespace {

constexpr int kMaxUrlLength = 1024;

// Spaces and other characters a browser would escape are escaped; an URL
// that cannot be made valid, or one longer than the old fixed buffer, is
// not opened.
QString canonicalUrl(const QString& url)
{
    // Tolerant parsing escapes spaces and similar characters. A result with no scheme is refused,
    // as is an encoded form longer than kMaxUrlLength characters.
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return {};
    const QString text = QString::fromLatin1(parsed.toEncoded());
    return text.size() > kMaxUrlLength ? QString() : text;
}

// A temporary file beside the target, so that the rename that completes
// the download never crosses file systems.
int createTemporary(const QString& folder, QByteArray& path)
{
    // mkstemp replaces the six X characters in place, so path holds the real name afterwards. It
    // returns -1 with errno set on failure.
    path = QFile::encodeName(folder + QLatin1String("/.razoziraz-update-XXXXXX"));
    return ::mkstemp(path.data());
}

} // namespace

UpdateAgentOptions UpdateAgentOptions::standard()
{
    UpdateAgentOptions options;
    const QByteArray url = qgetenv(kUpdateUrlVariable);
    options.url = url.isEmpty() ? QString::fromLatin1(kUpdateUrl) : QString::fromUtf8(url);
    options.ownVersion = kAppVersion;
    options.isConnected = isConnectedFor;
    return options;
}

UpdateAgent::UpdateAgent(UpdateAgentOptions options) : m_options(std::move(options))
{
    if (!m_options.isConnected)
        m_options.isConnected = isConnectedFor;
}

int UpdateAgent::CheckForUpdate()
{
    m_detail.clear();
    if (!m_options.isConnected(m_options.url))
        return check_code::kNoConnection;
    const QString url = canonicalUrl(m_options.url);
    if (url.isEmpty())
        return check_code::kNotOpened;
    QByteArray text;
    const TransferOptions transfer{m_options.caFile, m_options.stop};
    const TransferResult result = fetchToMemory(url, kDescriptionMaxBytes, transfer, text);
    m_detail = result.detail;
    // A handle failure maps to no connection and a broken read to nothing read. NotOpened,
    // TooLarge and Stopped all map to not opened.
    switch (result.outcome) {
    case TransferOutcome::NoHandle: return check_code::kNoConnection;
    case TransferOutcome::Done: break;
    case TransferOutcome::ReadFailed:
    case TransferOutcome::WriteFailed: return check_code::kNothingRead;
    default: return check_code::kNotOpened;
    }
    if (text.isEmpty())
        return check_code::kNothingRead;
    // A description longer than kDescriptionMaxBytes arrives cut at that size and goes to the
    // parser as it is.
    if (parseUpdateDescription(text, m_description) != DescriptionParse::Ok)
        return check_code::kMalformed;
    m_descriptionVerified = result.verifiedHttps;
    return isNewerVersion(m_description.version, m_options.ownVersion) ? check_code::kNewer : check_code::kNotNewer;
}

int UpdateAgent::DownloadUpdate(const QString& folder)
{
    m_detail.clear();
    m_installerPath.clear();
    m_installerVerified = false;
    // The checks run in order, each with its own code: the folder, the name from the raw URL, the
    // name's safety, and only then the URL's canonical form.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return download_code::kBadFolderOrUrl;
    const QString name = installerFileName(downloadUrl());
    if (name.isEmpty())
        return download_code::kBadFolderOrUrl;
    if (!isSafeInstallerName(name)) {
        m_detail = unsafeInstallerNameText(name);
        return download_code::kUnsafeName;
    }
    const QString url = canonicalUrl(downloadUrl());
    if (url.isEmpty())
        return download_code::kNotOpened;
    return saveDownload(url, QFileInfo(folder).absoluteFilePath(), name);
}

int UpdateAgent::saveDownload(const QString& url, const QString& folder, const QString& name)
{
    QByteArray temporary;
    const int fd = createTemporary(folder, temporary);
    if (fd < 0) {
        m_detail = errorText(errno);
        return download_code::kWriteFailed;
    }
    // A process ended at once (a second Ctrl+C) takes the partial file with it.
    const ExitCleanupFile listed(temporary.toStdString());
    QByteArray sha256;
    const TransferOptions transfer{m_options.caFile, m_options.stop};
    const TransferResult result = downloadToFile(url, fd, m_options.maxInstallerBytes, transfer, sha256);
    m_detail = result.detail;
    // From here each step runs only while code is still kSaved, so the first failure decides the
    // code and its detail.
    int code = download_code::kSaved;
    switch (result.outcome) {
    case TransferOutcome::Done: break;
    case TransferOutcome::NoHandle:
    case TransferOutcome::NotOpened: code = download_code::kNotOpened; break;
    case TransferOutcome::ReadFailed:
    case TransferOutcome::WriteFailed: code = download_code::kWriteFailed; break;
    case TransferOutcome::TooLarge: code = download_code::kTooLarge; break;
    case TransferOutcome::Stopped: code = download_code::kStopped; break;
    }
    // mkstemp makes the file private; an installer is an ordinary file.
    if (code == download_code::kSaved && (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0)) {
        m_detail = errorText(errno);
        code = download_code::kWriteFailed;
    }
    // close runs on every path, and its error counts only when nothing failed before it.
    if (::close(fd) != 0 && code == download_code::kSaved) {
        m_detail = errorText(errno);
        code = download_code::kWriteFailed;
    }
    if (code == download_code::kSaved && hasDigest() && sha256 != m_description.sha256) {
        m_detail = QStringLiteral("SHA-256 %1, expected %2")
                       .arg(QString::fromLatin1(sha256), QString::fromLatin1(m_description.sha256));
        code = download_code::kDigestMismatch;
    }
    const QString target = folder + QLatin1Char('/') + name;
    // The rename replaces an older file of that name in one step.
    if (code == download_code::kSaved && ::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        m_detail = errorText(errno);
        code = download_code::kWriteFailed;
    }
    if (code != download_code::kSaved) {
        ::unlink(temporary.constData());
        return code;
    }
    // Example for the flag below: a description over verified HTTPS that carries a digest makes an
    // installer fetched over plain http verified. Without a digest, the installer must itself come
    // over verified HTTPS.
    m_installerPath = target;
    // A digest read over an unverified connection proves nothing: whoever
    // could change the installer on the way could change the digest too.
    m_installerVerified = m_descriptionVerified && (hasDigest() || result.verifiedHttps);
    return code;
}

QString installerFileName(const QString& url)
{
    qsizetype cut = url.lastIndexOf(QLatin1Char('/'));
    if (cut < 0)
        cut = url.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0)
        return {};
    const QString name = url.mid(cut + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

} // namespace razo
