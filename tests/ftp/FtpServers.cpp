/*
 * Starts FTP servers for the tests as child processes, each with its own temporary folder whose
 * root sub-folder is where logins land, plus loopback socket helpers. Python servers print their
 * port on the first output line, which startPython waits for; vsftpd gets a written configuration
 * with a port picked beforehand and is polled until it accepts a connection. Each subclass
 * destructor calls stop, so the process ends before the base destroys the temporary folder.
 */
#include "tests/ftp/FtpServers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kPython[] = "/usr/bin/python3";

// The board server's first output line names its port; what the servers log
// goes to the test's own standard error, so no pipe fills up while they run.
razo::ChildProcess::Options serverStreams()
{
    razo::ChildProcess::Options streams;
    streams.output = razo::ChildProcess::Stream::Pipe;
    streams.error = razo::ChildProcess::Stream::Inherit;
    return streams;
}
const char kVsftpd[] = "/usr/sbin/vsftpd";

// A blocking connect that is closed at once; true only when something accepts on that loopback
// port.
bool acceptsConnections(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

// Binds to port 0 (the zeroed address), so the system picks a free port, and reads it back; any
// failed call leaves 0. Closing releases the port, so another process may take it before it is
// used.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

int openConnectionsTo(int port)
{
    // The socket inodes this process holds...
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char buffer[128] = {};
        // readlink does not end the text with a zero, so the length it returns bounds the copy,
        // and a failure (-1) gives an empty target.
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), buffer, sizeof buffer - 1);
        const QByteArray target(buffer, length > 0 ? length : 0);
        // For socket:[12345], mid(8, 14 - 9) keeps 12345, dropping the prefix and the closing
        // bracket.
        if (target.startsWith("socket:["))
            inodes.insert(target.mid(8, target.size() - 9));
    }
    // ...against the connection table: remote 127.0.0.1:port, any state but
    // TIME_WAIT (06) and CLOSE (07).
    QFile table(QStringLiteral("/proc/self/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // The port is written as four uppercase hex digits, as the table holds it: port 21 gives 0015.
    const QByteArray remote = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    int count = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        // simplified() collapses the padding, so fields[2] is the remote address, fields[3] the
        // state and fields[9] the inode; the header line fails the address test.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10 || fields[2] != remote || fields[3] == "06" || fields[3] == "07")
            continue;
        if (inodes.contains(fields[9]))
            ++count;
    }
    return count;
}

// The condition is checked before each deadline test, so one already true returns at once even
// with ms 0; between checks events run for up to 10 ms and the thread sleeps 5 ms.
bool waitUntil(const std::function<bool()>& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

FtpTestServer::FtpTestServer() { QDir(m_dir.path()).mkpath(QStringLiteral("root")); }

FtpTestServer::~FtpTestServer() = default;

// Asks the process to end, and kills it if it has not exited within 5 s.
void FtpTestServer::stop()
{
    if (!m_process.running())
        return;
    m_process.terminate();
    if (!m_process.waitForExit(5000))
        m_process.kill();
}

void FtpTestServer::writeRootFile(const QString& name, const QByteArray& data) const
{
    const QString path = rootFile(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

void FtpTestServer::startPython(const QString& script, const QStringList& arguments)
{
    if (!QFileInfo::exists(QString::fromLatin1(kPython))) {
        m_error = QStringLiteral("no /usr/bin/python3");
        return;
    }
    // A nonzero result is an errno value, described with strerror; m_port stays 0, so started() is
    // false.
    if (int error = m_process.start(QString::fromLatin1(kPython), QStringList{script} + arguments, serverStreams())) {
        m_error = QStringLiteral("cannot start python3: ") + QString::fromLocal8Bit(std::strerror(error));
        return;
    }
    QByteArray output;
    QDeadlineTimer deadline(15000);
    // One 15 s deadline covers all the reads, which stop at the first newline. For PORT 2121, a
    // newline and more output, the code below keeps 2121.
    while (!output.contains('\n') && !deadline.hasExpired() && m_process.waitForOutput(int(deadline.remainingTime())))
        output += m_process.takeOutput();
    if (output.startsWith("PORT "))
        m_port = output.mid(5).trimmed().split('\n').value(0).toInt();
    // Without a port, the output read so far and takeError's text become the error that
    // START_SERVER prints.
    if (!m_port)
        m_error = QString::fromLocal8Bit(output + m_process.takeError());
}

QStringList FtpTestServer::eventLines() const
{
    QFile file(m_dir.filePath(QStringLiteral("events")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

BoardFtpServer::BoardFtpServer(const QStringList& options)
{
    // Port 0 lets the script choose, which it then reports; events go to the file that eventLines
    // reads.
    startPython(QStringLiteral(RAZO_SOURCE_DIR "/tools/boardftp.py"),
                QStringList{root(), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--user"),
                            QString::fromLatin1(kUser), QStringLiteral("--password"), QString::fromLatin1(kPassword),
                            QStringLiteral("--events"), m_dir.filePath(QStringLiteral("events"))} +
                    options);
}

QStringList BoardFtpServer::events() const { return eventLines(); }

int BoardFtpServer::count(const QString& event) const { return int(events().count(event)); }

QStringList BoardFtpServer::hidden() const
{
    // root() has no trailing slash, so this reads root.hidden beside the served folder, not a file
    // inside it.
    QFile file(root() + QStringLiteral(".hidden"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

VsftpdServer::VsftpdServer()
{
    if (!QFileInfo::exists(QString::fromLatin1(kVsftpd))) {
        m_error = QStringLiteral("vsftpd is not installed (Debian package vsftpd)");
        return;
    }
    // The port is picked before vsftpd starts, since its configuration must name it.
    const int port = freeLoopbackPort();
    QDir(m_dir.path()).mkpath(QStringLiteral("empty"));
    // Without chroot (run_as_launching_user) an anonymous session may write
    // to its root folder; one_process_model lets it run without privilege
    // separation, which needs nothing from the system.
    const QByteArray config =
        QStringLiteral(
            "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\nlisten_port=%1\nbackground=NO\n"
            "run_as_launching_user=YES\none_process_model=YES\nseccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n"
            "anonymous_enable=YES\nlocal_enable=NO\nno_anon_password=YES\nanon_root=%2\nwrite_enable=YES\n"
            "anon_upload_enable=YES\nanon_mkdir_write_enable=YES\nanon_other_write_enable=YES\nanon_umask=022\n"
            "pasv_enable=YES\nconnect_from_port_20=NO\nxferlog_enable=NO\nsecure_chroot_dir=%3\nuse_localtime=NO\n")
            .arg(port)
            .arg(root(), m_dir.filePath(QStringLiteral("empty")))
            .toUtf8();
    const QString configPath = m_dir.filePath(QStringLiteral("vsftpd.conf"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        m_error = QStringLiteral("cannot write the vsftpd configuration");
        return;
    }
    file.close();
    if (int error = m_process.start(QString::fromLatin1(kVsftpd), {configPath}, serverStreams())) {
        m_error = QStringLiteral("cannot start vsftpd: ") + QString::fromLocal8Bit(std::strerror(error));
        return;
    }
    QDeadlineTimer deadline(10000);
    // waitForExit(20) paces the polling and ends the loop early if vsftpd exits.
    while (!deadline.hasExpired() && m_process.running()) {
        if (acceptsConnections(port)) {
            m_port = port;
            return;
        }
        m_process.waitForExit(20);
    }
    m_error = QStringLiteral("vsftpd did not start (its reasons are in the test's output)");
}

ScriptedFtpServer::ScriptedFtpServer(const QByteArray& scenario)
{
    // The scenario is handed over as one argument, after the events file path.
    startPython(QStringLiteral(RAZO_SOURCE_DIR "/tests/ftp/scriptedftp.py"),
                {m_dir.filePath(QStringLiteral("events")), QString::fromUtf8(scenario)});
}
