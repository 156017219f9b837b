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
// the connection. Listings and uploads are bounded by FtpLimits. Failures
// come back as values, never as exceptions.
#include "publish/ftp/FtpLimits.h"
#include "publish/ftp/FtpListing.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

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
    // A listing longer than FtpLimits::listingMaxBytes (code is then set too).
    bool listingTooLong = false;
    // An upload's source that is no regular file (a FIFO, a device); nothing
    // was sent.
    bool notRegularFile = false;

    bool ok() const { return code == 0; }
    bool cancelled() const;
};

// What the server says of an uploaded file's size.
inline constexpr qint64 kFtpSizeNotShown = -1; // listed, but without a size
inline constexpr qint64 kFtpNotListed = -2;

class FtpSession {
public:
    explicit FtpSession(const std::atomic<bool>& stop, const FtpLimits& limits = {});
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Connects and logs in; learns whether the server offers MLSD. A login
    // or password with a control character is refused before connecting.
    FtpOutcome connect(const FtpLogin& login);
    bool isConnected() const { return m_connected; }

    FtpOutcome list(const QString& remoteFolder, QList<FtpEntry>& entries);
    FtpOutcome deleteFile(const QString& remotePath);
    FtpOutcome removeDirectory(const QString& remotePath);
    // Sends a regular file (a symlink to one is fine); `bytes` is its size.
    FtpOutcome upload(const QString& localPath, const QString& remotePath, qint64& bytes);
    // The size of a file in the root as the server reports it: SIZE, or the
    // root's listing where SIZE is refused; kFtpSizeNotShown or kFtpNotListed.
    FtpOutcome remoteSize(const QString& remotePath, qint64& bytes);
    // A raw command on the control connection ("SITE HIDE name").
    FtpOutcome command(const QString& text);

    // Ends the session (QUIT) and closes the connection; after STOP the
    // connection is dropped without a word, so no silent server holds it.
    void close();

    // "\\sub\\a b" -> "sub/a b": what the server sees. Empty for the root.
    static QByteArray wirePath(const QString& remotePath);

private:
    struct Curl;
    FtpOutcome quote(const QByteArray& command);

    const std::atomic<bool>& m_stop;
    FtpLimits m_limits;
    std::unique_ptr<Curl> m_curl;
    FtpLogin m_login;
    bool m_connected = false;
    bool m_mlsd = false;
};

} // namespace razo
