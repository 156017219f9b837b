#pragma once
// FTP servers on loopback for the tests, started and stopped by the test:
// the board-like pyftpdlib server of tools/boardftp.py, Debian's vsftpd with
// a temporary configuration, and a scripted server that answers as a test
// scenario says (hostile listings, truncated uploads, stalls).
#include "platform/ChildProcess.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
int freeLoopbackPort();

// TCP connections of this process to 127.0.0.1:`port` that are still open.
int openConnectionsTo(int port);

// Waits up to `ms` for `condition`, keeping the Qt event loop running.
bool waitUntil(const std::function<bool()>& condition, int ms);

class FtpTestServer {
public:
    virtual ~FtpTestServer();
    bool started() const { return m_port > 0; }
    QString error() const { return m_error; }
    int port() const { return m_port; }
    // The folder the login lands in.
    QString root() const { return m_dir.filePath(QStringLiteral("root")); }
    QString rootFile(const QString& name) const { return root() + QLatin1Char('/') + name; }
    void writeRootFile(const QString& name, const QByteArray& data) const;

protected:
    FtpTestServer();
    void stop();
    // Starts a Python server script that prints "PORT n" first.
    void startPython(const QString& script, const QStringList& arguments);
    QStringList eventLines() const;

    QTemporaryDir m_dir;
    razo::ChildProcess m_process;
    int m_port = 0;
    QString m_error;
};

class BoardFtpServer : public FtpTestServer {
public:
    // `options` go to tools/boardftp.py (for example "--refuse-hide", "no").
    explicit BoardFtpServer(const QStringList& options = {});
    ~BoardFtpServer() override { stop(); }

    // Session events in order: CONNECT, LOGIN admin, STOR name, HIDE name,
    // INCOMPLETE name, DISCONNECT.
    QStringList events() const;
    int count(const QString& event) const;
    // Names marked hidden by SITE HIDE.
    QStringList hidden() const;

    static constexpr char kUser[] = "admin";
    static constexpr char kPassword[] = "secret";
};

class VsftpdServer : public FtpTestServer {
public:
    VsftpdServer();
    ~VsftpdServer() override { stop(); }
    // Anonymous login; writing, deleting and folder removal allowed.
    static constexpr char kUser[] = "anonymous";
    static constexpr char kPassword[] = "test@";
};

class ScriptedFtpServer : public FtpTestServer {
public:
    // `scenario`: the JSON object that tests/ftp/scriptedftp.py describes.
    explicit ScriptedFtpServer(const QByteArray& scenario);
    ~ScriptedFtpServer() override { stop(); }
    // "CONNECT", then every command line received, in order.
    QStringList events() const { return eventLines(); }
};
