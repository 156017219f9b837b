#pragma once
// One FTP connection to the board, opened once per publish run and reused
// for every listing, delete, folder removal, upload and site command.
// Passive mode, binary uploads. Remote paths are written as the publisher
// keeps them ("\\sub\\name", rooted at the folder the login lands in) and go
// on the wire with '/' and relative to that folder, so a server that shows
// its whole file system is never written outside the login folder.
//
// Every step may be stopped from another thread through the stop flag: the
// step ends within about 100 ms with kNetOperationCancelled and curl drops
// the connection. Failures come back as values, never as exceptions.
#include <QList>
#include <QString>
#include <atomic>
#include <memory>

#include "publish/FtpListing.h"

namespace razo {

struct FtpLogin {
    QString host;
    int port = 21; // taken as a 16-bit port number; 0 is FTP's own 21
    QString login;
    QString password;
};

struct FtpOutcome {
    int code = 0;  // 0: done; otherwise a code for GetErrorDescription
    QString reply; // the server's reply to a refused command, CR and LF removed

    bool ok() const { return code == 0; }
    bool cancelled() const;
};

class FtpSession {
public:
    explicit FtpSession(const std::atomic<bool>& stop);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and logs in; learns whether the server offers MLSD.
    FtpOutcome connect(const FtpLogin& login);
    bool isConnected() const { return m_connected; }
    bool offersMlsd() const { return m_mlsd; }

    FtpOutcome list(const QString& remoteFolder, QList<FtpEntry>& entries);
    FtpOutcome deleteFile(const QString& remotePath);
    FtpOutcome removeDirectory(const QString& remotePath);
    FtpOutcome upload(const QString& localPath, const QString& remotePath);
    // A raw command on the control connection ("SITE HIDE name").
    FtpOutcome command(const QString& text);

    // Ends the session (QUIT) and closes the connection.
    void close();

    // "\\sub\\a b" -> "sub/a b": what the server sees. Empty for the root.
    static QByteArray wirePath(const QString& remotePath);

private:
    struct Curl;
    FtpOutcome quote(const QByteArray& command);

    const std::atomic<bool>& m_stop;
    std::unique_ptr<Curl> m_curl;
    FtpLogin m_login;
    bool m_connected = false;
    bool m_mlsd = false;
};

} // namespace razo
