// Times Publish Project on the ARM board (files publish) against tarvisim
// with wire-speed pacing, through the publishing core the window and the
// command-line tool use: PublishCommands with a QCoreApplication event loop
// and scripted answers. The project is the Demo example plus 50 generated
// files of 500 KB in all; the clock runs from the command's start to the
// worker's end. The floor is the wire time of every byte both ways (counted
// by the simulator) plus the pauses the board loader's disk protocol
// prescribes and the worker's end pause.
//
//   publish_bench [--keep] [--work DIR]
#include "BenchSimulator.h"
#include "core/AppSettings.h"
#include "core/OperationState.h"
#include "core/TargetState.h"
#include "platform/MessageBox.h"
#include "platform/ScriptedMessageBox.h"
#include "project/ProjectWorkspace.h"
#include "publish/PublishCommands.h"
#include "publish/PublishPrompts.h"
#include "publish/PublishingStack.h"
#include "publish/serial/UploadThread.h"
#include "publish/worker/ProgressModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace razo;

namespace {

constexpr int kCom = 1;
// The board loader always talks at this rate.
constexpr double kSecondsPerByte = 10.0 / 115200;
constexpr int kGeneratedFiles = 50;
constexpr qint64 kGeneratedBytes = 500 * 1024;
constexpr qint64 kBlock = 512;

// Pauses of the disk protocol, in milliseconds.
constexpr int kWakePause = 100;        // after opening, before the purge
constexpr int kHandshakePause = 200;   // the DTR pulse before 0xA5
constexpr int kExchangePauses = 200;   // 100 before the payload, 100 before the reply
constexpr int kVerifyWait = 1000;      // Verify volume waits before its reply
constexpr int kCloseAfterFile = 300;   // 100, DTR pulse 2 x 100
constexpr int kCloseAfterVerify = 200; // the DTR pulse only

// Frame, check byte after a payload, reply.
constexpr qint64 kFrame = 9, kCheck = 1, kReply = 3;
// 0xA5 out and back: the only bytes not sent during a pause.
constexpr qint64 kHandshakeBytes = 2;

class NoPrompts : public PublishPrompts {
public:
    bool selectedNoFiles(bool& dontShowAgain) override
    {
        dontShowAgain = false;
        return true;
    }
    bool configure(const QString&) override { return false; }
};

bool copyDemo(const QString& from, const QString& to)
{
    const QDir source(from);
    const QStringList names = source.entryList(QDir::Files);
    for (const QString& name : names) {
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return !names.isEmpty();
}

// Sizes around 10 KB, in pairs that add up to 20 KB, so that the total is
// exactly 500 KB and most files end in a partial block.
void writeGenerated(const QString& folder)
{
    for (int i = 0; i < kGeneratedFiles; ++i) {
        const qint64 offset = 100 + 53 * (i / 2);
        const qint64 size = kGeneratedBytes / kGeneratedFiles + (i % 2 ? -offset : offset);
        writeFile(QDir(folder).filePath(QStringLiteral("data%1.bin").arg(i, 2, 10, QLatin1Char('0'))).toStdString(),
                  randomBytes(std::size_t(size), unsigned(i + 1)));
    }
}

bool run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Every project file read back from the board's disk.
int countMismatches(const std::string& image, const QString& project, const QString& readBack)
{
    if (!run(QStringLiteral("mcopy"), {QStringLiteral("-s"), QStringLiteral("-n"), QStringLiteral("-i"),
                                       QString::fromStdString(image), QStringLiteral("::/"), readBack}))
        return -1;
    int mismatches = 0;
    for (const QFileInfo& info : QDir(project).entryInfoList(QDir::Files)) {
        QFile sent(info.filePath()), arrived(QDir(readBack).filePath(info.fileName()));
        if (!sent.open(QIODevice::ReadOnly) || !arrived.open(QIODevice::ReadOnly) ||
            sent.readAll() != arrived.readAll()) {
            std::printf("  %s did not arrive intact\n", qPrintable(info.fileName()));
            ++mismatches;
        }
    }
    return mismatches;
}

struct Floor {
    double pausesMs = 0;
    qint64 hiddenBytes = 0; // sent while a pause runs
    int sessions = 0;
};

// What the worker prescribes: the disk check, one session per file, the end pause.
Floor protocolFloor(const QString& project)
{
    Floor floor;
    floor.pausesMs = kWakePause + kHandshakePause + kVerifyWait + kCloseAfterVerify + kUploadEndPauseMs;
    floor.hiddenBytes = kFrame + kReply;
    floor.sessions = 1;
    for (const QFileInfo& info : QDir(project).entryInfoList(QDir::Files)) {
        const qint64 size = info.size();
        const qint64 blocks = (size + kBlock - 1) / kBlock;
        // The destination is the name below the project folder after a backslash.
        const qint64 nameBytes = 1 + QFile::encodeName(info.fileName()).size();
        floor.pausesMs += kWakePause + kHandshakePause + kExchangePauses * (1 + blocks) + kCloseAfterFile;
        floor.hiddenBytes += kFrame + nameBytes + kCheck + kReply;
        floor.hiddenBytes += blocks * (kFrame + kCheck + kReply) + size;
        ++floor.sessions;
    }
    return floor;
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    QString work;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--work") && i + 1 < argc) {
            work = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--keep")) {
            keep = true;
        } else {
            std::fprintf(stderr, "usage: publish_bench [--keep] [--work DIR]\n");
            return 2;
        }
    }
    std::optional<QTemporaryDir> scratch;
    if (work.isEmpty()) {
        scratch.emplace(QDir::tempPath() + QStringLiteral("/publish-bench-XXXXXX"));
        scratch->setAutoRemove(!keep);
        work = scratch->path();
    }
    const QString project = work + QStringLiteral("/Demo"), readBack = work + QStringLiteral("/read-back");
    const std::string image = (work + QStringLiteral("/disk.img")).toStdString();
    // A work folder given again starts from scratch.
    QDir(project).removeRecursively();
    QDir(readBack).removeRecursively();
    QFile::remove(QString::fromStdString(image));
    QDir().mkpath(project);
    QDir().mkpath(readBack);
    QDir().mkpath(work + QStringLiteral("/config"));

    const QString demo = QStringLiteral(RAZO_SOURCE_DIR "/data/Examples/Demo");
    if (!copyDemo(demo, project)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(demo));
        return 1;
    }
    writeGenerated(project);
    // A formatted 1 MB DataFlash, as big as the target allows.
    if (!run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("1M"), QString::fromStdString(image)}) ||
        !run(QStringLiteral("mkfs.fat"), {QStringLiteral("-F"), QStringLiteral("12"), QString::fromStdString(image)})) {
        std::fprintf(stderr, "cannot make the disk image\n");
        return 1;
    }

    // Settings of their own, so that no user's store is read or written.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + QStringLiteral("/config")));
    loadSettings();
    ScriptedMessageBox box;

    BenchSimulator sim(
        {"--board", "arm", "--flash", work.toStdString() + "/flash.bin", "--disk", image, "--disk-size", "1024"});
    if (sim.device().empty()) {
        std::fprintf(stderr, "tarvisim did not start\n");
        return 1;
    }
    qputenv("RAZOZIRAZ_COM1", QByteArray::fromStdString(sim.device()));

    ProjectWorkspace workspace;
    TargetState target;
    target.setTarget({Board::Arm, kCom - 1, 0, Drive::DataFlash});
    OperationState operation;
    ProgressModel progress(false, nullptr);
    NoPrompts prompts;
    AppSettings settings = appSettings();
    settings.publishMethod = 1;
    PublishingStack publishing(PublishServices{workspace, target, operation, progress, box, prompts, QString(),
                                               [&settings] { return settings; }});
    PublishCommands& commands = publishing.commands;
    QStringList lines;
    QObject::connect(&progress, &ProgressModel::lineAdded, [&lines](const QString& line) { lines << line; });
    workspace.loadProject(project);
    workspace.selectAll();

    const Floor floor = protocolFloor(project);
    std::printf("tarvisim on %s, paced at 115200 baud; %d files, work folder %s\n", sim.device().c_str(),
                floor.sessions - 1, qPrintable(work));

    QElapsedTimer clock;
    qint64 endedNs = -1;
    QObject::connect(&operation, &OperationState::busyChanged, [&](bool busy) {
        if (!busy)
            endedNs = clock.nsecsElapsed();
    });
    clock.start();
    commands.publishProject();
    if (!commands.waitForIdle(30 * 60 * 1000) || endedNs < 0) {
        std::fprintf(stderr, "the publish did not end\n");
        return 1;
    }
    const double measured = endedNs / 1e9;

    qint64 bytes = 0;
    for (int i = 0; i < floor.sessions; ++i)
        bytes += qint64(sim.sessionBytes());

    for (const MessageRequest& request : box.asked())
        std::printf("  asked: %s\n", qPrintable(request.text));
    if (!lines.contains(QStringLiteral("Hard drive is ready.")))
        std::printf("  the disk check did not pass; status lines:\n    %s\n", qPrintable(lines.join("\n    ")));
    const int mismatches = countMismatches(image, project, readBack);

    const double wire = bytes * kSecondsPerByte;
    const double pauses = floor.pausesMs / 1000.0;
    const double simple = wire + pauses;
    const double tight = simple - floor.hiddenBytes * kSecondsPerByte;
    std::printf("Publish Project, %d files (Demo + %lld KB generated)\n"
                "  measured %8.2f s\n"
                "  floor    %8.2f s  (wire %.2f s for %lld bytes + pauses %.2f s)  ratio %.3f\n"
                "  tight    %8.2f s  (floor less %.2f s of wire under the pauses)  ratio %.3f\n"
                "  bytes outside the pauses: %lld (%d handshakes expect %lld)\n",
                floor.sessions - 1, kGeneratedBytes / 1024, measured, simple, wire, (long long)bytes, pauses,
                measured / simple, tight, floor.hiddenBytes * kSecondsPerByte, measured / tight,
                (long long)(bytes - floor.hiddenBytes), floor.sessions, (long long)(floor.sessions * kHandshakeBytes));
    if (mismatches != 0) {
        std::printf("  %d file(s) not intact on the board's disk\n", mismatches);
        return 1;
    }
    std::printf("  all files intact on the board's disk\n");
    return 0;
}
