#pragma once
// A web server on 127.0.0.1 (update_server.py) serving a temporary folder,
// plain or over HTTPS with a self-signed certificate made for the test.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

class TestWebServer {
public:
    enum class Scheme { Http, Https };
    explicit TestWebServer(Scheme scheme = Scheme::Http);
    ~TestWebServer();
    TestWebServer(const TestWebServer&) = delete;
    TestWebServer& operator=(const TestWebServer&) = delete;

    // Empty when the server is up; otherwise why not.
    const QString& failure() const { return m_failure; }
    QString url(const QString& path) const;
    void put(const QString& name, const QByteArray& data) const;
    bool has(const QString& name) const;
    // The certificate to trust (HTTPS only).
    QString caFile() const;

private:
    bool makeCertificate();
    bool start();

    Scheme m_scheme;
    QTemporaryDir m_root;
    QTemporaryDir m_keys;
    pid_t m_pid = -1;
    int m_port = 0;
    QString m_failure;
};
