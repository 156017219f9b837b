// FTP publishing against curl: a whole-project run of 200 files (5 MB) to
// Debian's vsftpd on loopback, and the curl tool uploading the same files
// over one connection. Prints the fastest and the median round of each and
// the ratio of the fastest rounds; the target is at most 1.2. (The curl tool
// of Debian 12 now and then waits a whole second between two files, its
// longest poll, so its median wanders; the fastest rounds compare the work.)
#include "publish/ftp/ProcessingFTPThread.h"
#include "publish/worker/ThreadMessage.h"
#include "tests/ftp/FtpServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace razo;

namespace {

constexpr int kFiles = 200;
constexpr int kTotalBytes = 5 * 1024 * 1024;
constexpr int kRounds = 7;

// Reports are taken on the worker's own thread; the bench measures the network work.
class CountingSender : public ThreadMessageSender {
public:
    void send(const ThreadMessage& message) override
    {
        if (message.id == ID_THREAD_ERROR)
            ++errors;
    }
    int errors = 0;
};

void emptyFolder(const QString& path)
{
    QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double fastest(const QList<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Every file arrived whole.
bool allUploaded(const QString& root)
{
    const QFileInfoList files = QDir(root).entryInfoList(QDir::Files);
    qint64 total = 0;
    for (const QFileInfo& file : files)
        total += file.size();
    return files.size() == kFiles && total == qint64(kTotalBytes / kFiles) * kFiles;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    VsftpdServer server;
    if (!server.started()) {
        std::fprintf(stderr, "vsftpd: %s\n", qPrintable(server.error()));
        return 1;
    }
    QTemporaryDir project;
    QStringList names;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("page%1.htm").arg(i, 3, 10, QLatin1Char('0'));
        QByteArray data(kTotalBytes / kFiles, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        QFile file(project.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return 1;
        names << name;
    }

    FtpJob job;
    job.server = {QStringLiteral("127.0.0.1"), server.port(), QString::fromLatin1(VsftpdServer::kUser),
                  QString::fromLatin1(VsftpdServer::kPassword)};
    job.projectFolder = project.path();
    job.wholeProject = true;
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());
    const QString curlFiles = QLatin1Char('{') + names.join(QLatin1Char(',')) + QLatin1Char('}');

    QList<double> ours, curl;
    for (int round = 0; round < kRounds; ++round) {
        emptyFolder(server.root());
        CountingSender sender;
        std::atomic<bool> stop{false};
        QElapsedTimer timer;
        timer.start();
        const int exitCode = ProcessingFTPThread(job, sender, stop);
        ours << timer.nsecsElapsed() / 1e6;
        if (exitCode != kFtpRunDone || sender.errors || !allUploaded(server.root())) {
            std::fprintf(stderr, "publish failed (exit %d)\n", exitCode);
            return 1;
        }

        emptyFolder(server.root());
        QProcess tool;
        tool.setWorkingDirectory(project.path());
        timer.restart();
        tool.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-S"), QStringLiteral("-T"), curlFiles, url});
        if (!tool.waitForFinished(120000) || tool.exitCode() != 0) {
            std::fprintf(stderr, "curl failed: %s\n", tool.readAllStandardError().constData());
            return 1;
        }
        curl << timer.nsecsElapsed() / 1e6;
        if (!allUploaded(server.root())) {
            std::fprintf(stderr, "curl left files out\n");
            return 1;
        }
    }
    const double ratio = fastest(ours) / fastest(curl);
    std::printf("%d files, %d bytes, %d rounds: fastest, median\n", kFiles, kTotalBytes, kRounds);
    std::printf("publish (whole project): %8.1f ms %8.1f ms\n", fastest(ours), median(ours));
    std::printf("curl -T, one connection: %8.1f ms %8.1f ms\n", fastest(curl), median(curl));
    std::printf("ratio %.2f (target at most 1.20): %s\n", ratio, ratio <= 1.2 ? "met" : "NOT met");
    return ratio <= 1.2 ? 0 : 2;
}
