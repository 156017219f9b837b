#pragma once
// One run of the update check: fetch the description file, compare its
// version with ours, download the installer it names. No user interface:
// the update thread asks the questions.
#include "update/UpdateConstants.h"
#include "update/UpdateDescription.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace razo {

struct UpdateAgentOptions {
    QString url;    // of the description file
    QString caFile; // CA bundle instead of the system's; empty = system
    QByteArray ownVersion;
    // A larger installer is refused (the limit is lowered in tests).
    std::uint64_t maxInstallerBytes = kInstallerMaxBytes;
    std::function<bool(const QString& url)> isConnected;
    // Set by another thread to abort a running transfer.
    const std::atomic<bool>* stop = nullptr;

    // The program's: our URL unless RAZOZIRAZ_UPDATE_URL names another,
    // our version, the real network state.
    static UpdateAgentOptions standard();
};

class UpdateAgent {
public:
    explicit UpdateAgent(UpdateAgentOptions options);

    // A check_code value.
    int CheckForUpdate();
    // A download_code value. The description must have been read.
    int DownloadUpdate(const QString& folder);

    const QByteArray& remoteVersion() const { return m_description.version; }
    QString downloadUrl() const { return QString::fromUtf8(m_description.downloadUrl); }
    bool hasDigest() const { return !m_description.sha256.isEmpty(); }
    // Full path of the saved installer; empty before a successful download.
    const QString& installerPath() const { return m_installerPath; }
    // The description came over HTTPS with a verified certificate, and the
    // saved installer matched its digest or came the same way.
    bool installerVerified() const { return m_installerVerified; }
    // curl's or the system's text for the last failure; may be empty.
    const QString& failureDetail() const { return m_detail; }

private:
    int saveDownload(const QString& url, const QString& folder, const QString& name);

    UpdateAgentOptions m_options;
    UpdateDescription m_description;
    bool m_descriptionVerified = false;
    QString m_installerPath;
    bool m_installerVerified = false;
    QString m_detail;
};

// The installer's file name: the part of the URL after its last slash, or
// after its last backslash when it has no slash. Empty when there is
// neither, or when the part is empty, "." or "..". DownloadUpdate saves it
// only when isSafeInstallerName says so.
QString installerFileName(const QString& url);

} // namespace razo
