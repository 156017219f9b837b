#include "tests/update/TestWebServer.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The child gets the test process's environment, so the script sees the same settings.
extern char** environ;

namespace {

// Reads the server's first line ("PORT n") within the deadline.
QByteArray readFirstLine(int fd, std::chrono::milliseconds timeout)
{
    // The deadline is fixed once, so all the partial reads together share the one timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QByteArray line;
    while (!line.contains('\n')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        // A poll timeout or error ends the wait with whatever has arrived so far.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[64];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read of 0 means the child closed its output, for example by exiting before it printed
        // its port.
        if (n <= 0)
            break;
        line.append(buffer, n);
    }
    // Trimming drops the line feed, so the text after "PORT " is only the digits.
    return line.trimmed();
}

} // namespace

TestWebServer::TestWebServer(Scheme scheme) : m_scheme(scheme)
{
    // The server is not started without its certificate; m_pid stays -1, so the destructor has no
    // child to kill.
    if (m_scheme == Scheme::Https && !makeCertificate())
        return;
    start();
}

TestWebServer::~TestWebServer()
{
    // A pid is kept only after a successful spawn. waitpid reaps the killed child so that it does
    // not linger as a zombie.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool TestWebServer::makeCertificate()
{
    // The temporary folders' names hold no characters the shell would read.
    const QString command = QStringLiteral(
                                "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1"
                                " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout '%1' -out '%2' 2>/dev/null")
                                .arg(m_keys.filePath(QStringLiteral("key.pem")), caFile());
    // The command fails when openssl is missing or fails; the certificate is valid for two days.
    if (std::system(QFile::encodeName(command).constData()) != 0) {
        m_failure = QStringLiteral("openssl could not make a certificate");
        return false;
    }
    return true;
}

bool TestWebServer::start()
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        m_failure = QStringLiteral("no pipe");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the read end is closed in the
    // child.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const QByteArray script = QFile::encodeName(QStringLiteral(RAZO_SOURCE_DIR "/tests/update/update_server.py"));
    const QByteArray root = QFile::encodeName(m_root.path());
    const QByteArray cert = QFile::encodeName(caFile());
    const QByteArray key = QFile::encodeName(m_keys.filePath(QStringLiteral("key.pem")));
    std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>(script.constData()),
                               const_cast<char*>(root.constData())};
    if (m_scheme == Scheme::Https) {
        for (const char* arg : {"--cert", cert.constData(), "--key", key.constData()})
            argv.push_back(const_cast<char*>(arg));
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&m_pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        // This keeps the destructor from signalling a pid that no child owns.
        m_pid = -1;
        ::close(pipeFds[0]);
        m_failure = QStringLiteral("python3 could not be started");
        return false;
    }
    const QByteArray line = readFirstLine(pipeFds[0], std::chrono::seconds(60));
    ::close(pipeFds[0]);
    // The child stays recorded in m_pid, so the destructor still kills it.
    if (!line.startsWith("PORT ")) {
        m_failure = QStringLiteral("the server did not start: ") + QString::fromLatin1(line);
        return false;
    }
    // "PORT 8123" gives 8123.
    m_port = line.mid(5).toInt();
    return true;
}

QString TestWebServer::url(const QString& path) const
{
    const QString scheme = m_scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2/%3").arg(scheme).arg(m_port).arg(path);
}

void TestWebServer::put(const QString& name, const QByteArray& data) const
{
    // The name is relative to the served folder, and an existing file of that name is truncated.
    QFile file(m_root.filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
}

bool TestWebServer::has(const QString& name) const { return QFile::exists(m_root.filePath(name)); }

// makeCertificate writes the certificate to this same path.
QString TestWebServer::caFile() const { return m_keys.filePath(QStringLiteral("cert.pem")); }
