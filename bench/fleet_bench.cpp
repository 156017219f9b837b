// Times Publish Project to several paced simulated ARM boards at once
// through the fleet (one worker per board in one process) against one board
// alone, and reports the peak resident size for each count. The project is
// the publish benchmark's: the Demo example plus 50 generated files of
// 500 KB in all. Each board count runs in a child process of its own, so
// that its peak resident size is its own.
//
//   fleet_bench [--boards 1,4,8] [--work DIR]      all counts, one after the other
//   fleet_bench --only N --work DIR                 one count (what the children run)
#include "BenchSimulator.h"
#include "core/AppSettings.h"
#include "fleet/BoardFleet.h"
#include "platform/ScriptedMessageBox.h"
#include "project/ProjectWorkspace.h"
#include "publish/PublishPrompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <vector>

using namespace razo;

namespace {

// COM numbers start at 1, so board i is published as RAZOZIRAZ_COM(1+i) while its FleetPort index
// is zero-based (kFirstCom - 1 + i): board 0 is COM1 with port index 0.
constexpr int kFirstCom = 1;
constexpr int kGeneratedFiles = 50;
constexpr qint64 kGeneratedBytes = 500 * 1024;

class NoPrompts : public PublishPrompts {
public:
    // Answers the prompt without a user by clearing dontShowAgain and returning true; configure
    // always returns false.
    bool selectedNoFiles(bool& dontShowAgain) override
    {
        dontShowAgain = false;
        return true;
    }
    bool configure(const QString&) override { return false; }
};

// Waits at most 60 s; a process that fails to start, times out, crashes or exits nonzero gives
// false.
bool run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The publish benchmark's project: Demo plus 50 files of about 10 KB, 500 KB in all.
bool writeProject(const QString& project)
{
    // QFile::copy does not overwrite existing files, so this relies on runBoards having removed
    // the work folder first.
    QDir().mkpath(project);
    const QDir demo(QStringLiteral(RAZO_SOURCE_DIR "/data/Examples/Demo"));
    for (const QString& name : demo.entryList(QDir::Files))
        if (!QFile::copy(demo.filePath(name), QDir(project).filePath(name)))
            return false;
    for (int i = 0; i < kGeneratedFiles; ++i) {
        // The offset grows every second file and is added to even files and subtracted from odd
        // ones, so each pair sums to 2 x 10240: i=0 gives 10340, i=1 gives 10140, and i=48,49 use
        // offset 1372; the 50 files total 512000 bytes.
        const qint64 offset = 100 + 53 * (i / 2);
        const qint64 size = kGeneratedBytes / kGeneratedFiles + (i % 2 ? -offset : offset);
        // Names are zero-padded to two digits, data00.bin to data49.bin, and each file gets a
        // different second argument to randomBytes.
        writeFile(QDir(project).filePath(QStringLiteral("data%1.bin").arg(i, 2, 10, QLatin1Char('0'))).toStdString(),
                  randomBytes(std::size_t(size), unsigned(i + 1)));
    }
    return true;
}

// Every project file read back from a board's disk.
int countMismatches(const QString& image, const QString& project, const QString& readBack)
{
    QDir().mkpath(readBack);
    // Copies the root of the FAT image recursively into readBack; if mcopy fails, -1 is returned,
    // which runBoards counts as a failure like any mismatch.
    if (!run(QStringLiteral("mcopy"), {QStringLiteral("-s"), QStringLiteral("-n"), QStringLiteral("-i"), image,
                                       QStringLiteral("::/"), readBack}))
        return -1;
    int mismatches = 0;
    for (const QFileInfo& info : QDir(project).entryInfoList(QDir::Files)) {
        QFile sent(info.filePath()), arrived(QDir(readBack).filePath(info.fileName()));
        // A file missing from the read-back cannot be opened and counts as a mismatch; intact
        // means byte-for-byte equal content.
        if (!sent.open(QIODevice::ReadOnly) || !arrived.open(QIODevice::ReadOnly) ||
            sent.readAll() != arrived.readAll())
            ++mismatches;
    }
    return mismatches;
}

// One count of boards: prints "RESULT <boards> <seconds> <peak KB> <failures>".
int runBoards(int count, const QString& work)
{
    const QString project = work + QStringLiteral("/Demo");
    // Starts from an empty work folder so a reused --work gives the same project and fresh disk
    // images.
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("/config"));
    if (!writeProject(project))
        return 1;
    // Must come before loadSettings so the settings are read from this folder's config, not the
    // user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work + QStringLiteral("/config")));
    loadSettings();

    std::vector<std::unique_ptr<BenchSimulator>> sims;
    QList<FleetPort> ports;
    for (int i = 0; i < count; ++i) {
        const QString image = work + QStringLiteral("/disk%1.img").arg(i);
        // Each board gets its own 1 MB FAT12 image, matching the simulator's --disk-size 1024.
        if (!run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("1M"), image}) ||
            !run(QStringLiteral("mkfs.fat"), {QStringLiteral("-F"), QStringLiteral("12"), image}))
            return 1;
        sims.push_back(std::make_unique<BenchSimulator>(std::vector<std::string>{
            "--board", "arm", "--flash", (work + QStringLiteral("/flash%1.bin").arg(i)).toStdString(), "--disk",
            image.toStdString(), "--disk-size", "1024"}));
        // An empty device name means the simulator did not start; the child then exits without a
        // RESULT line.
        if (sims.back()->device().empty())
            return 1;
        qputenv(QStringLiteral("RAZOZIRAZ_COM%1").arg(kFirstCom + i).toLatin1(),
                QByteArray::fromStdString(sims.back()->device()));
        ports.append(FleetPort{kFirstCom - 1 + i, QString::fromStdString(sims.back()->device())});
    }

    ScriptedMessageBox box;
    NoPrompts prompts;
    ProjectWorkspace workspace;
    workspace.loadProject(project);
    workspace.selectAll();
    // A copy of the loaded settings; only this copy's publishMethod is changed, and it is handed
    // to the fleet.
    AppSettings settings = appSettings();
    settings.publishMethod = 1;
    BoardFleet fleet(FleetSetup{workspace,
                                box,
                                prompts,
                                QString(),
                                QString(),
                                Target{Board::Arm, -1, 0, Drive::DataFlash},
                                settings,
                                ports,
                                {},
                                nullptr});
    QElapsedTimer clock;
    // The clock covers only the publish on all boards, not the read-back checks that follow.
    clock.start();
    fleet.run(FleetCommand::PublishProject);
    fleet.waitForIdle();
    const double seconds = clock.nsecsElapsed() / 1e9;

    int failures = 0;
    for (int i = 0; i < count; ++i) {
        // Board i is checked against disk image i and its own read-back folder.
        const FleetBoard& board = *fleet.boards()[size_t(i)];
        const int mismatches = countMismatches(work + QStringLiteral("/disk%1.img").arg(i), project,
                                               work + QStringLiteral("/read-back%1").arg(i));
        std::printf("  %s: %s, %.2f s, %lld bytes, %d file(s) not intact\n", qPrintable(board.name()),
                    qPrintable(board.resultText()), board.elapsedMs() / 1000.0, (long long)board.bytes(), mismatches);
        // A board fails on a non-Ok result, any mismatched file, or an mcopy failure (-1).
        if (board.result() != FleetResult::Ok || mismatches != 0)
            ++failures;
    }
    rusage usage{};
    // ru_maxrss is the peak of this process alone (kilobytes on Linux), which is why each count
    // runs in a separate child.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("RESULT %d %.2f %ld %d\n", count, seconds, usage.ru_maxrss, failures);
    return failures == 0 ? 0 : 1;
}

struct Measured {
    int boards = 0;
    double seconds = 0;
    long peakKb = 0;
    // Starts at -1 so a child that prints no RESULT line is reported as failed.
    int failures = -1;
};

// Runs one count in a child process and reads its result line.
Measured runChild(const QString& self, int count, const QString& work)
{
    QProcess child;
    // The child's stderr passes straight through; only its stdout is captured and parsed below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {QStringLiteral("--only"), QString::number(count), QStringLiteral("--work"), work});
    // No timeout: the parent waits however long the publish takes.
    child.waitForFinished(-1);
    Measured measured;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        // Per-board lines from the child are echoed; if several RESULT lines appear, the last one
        // wins.
        if (!line.startsWith("RESULT ")) {
            if (!line.isEmpty())
                std::printf("%s\n", line.constData());
            continue;
        }
        const QList<QByteArray> fields = line.split(' ');
        // Field order matches the RESULT printf in runBoards: boards, seconds, peak KB, failures.
        measured = {fields[1].toInt(), fields[2].toDouble(), fields[3].toLong(), fields[4].toInt()};
    }
    return measured;
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering makes each line reach a pipe at once, which matters because children's stdout
    // is read by the parent.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    QString work;
    QList<int> counts{1, 4, 8};
    std::optional<int> only;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--work") && i + 1 < argc) {
            work = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--only") && i + 1 < argc) {
            // --only selects child mode, which needs --work; without it the exit code is 2.
            only = QString::fromLocal8Bit(argv[++i]).toInt();
        } else if (arg == QLatin1String("--boards") && i + 1 < argc) {
            counts.clear();
            for (const QString& n : QString::fromLocal8Bit(argv[++i]).split(QLatin1Char(',')))
                counts << n.toInt();
        } else {
            std::fprintf(stderr, "usage: fleet_bench [--boards 1,4,8] [--work DIR]\n");
            return 2;
        }
    }
    if (only)
        return work.isEmpty() ? 2 : runBoards(*only, work);

    // A temporary folder is made only when no --work was given, and it is removed when main
    // returns.
    std::optional<QTemporaryDir> scratch;
    if (work.isEmpty()) {
        scratch.emplace(QDir::tempPath() + QStringLiteral("/fleet-bench-XXXXXX"));
        work = scratch->path();
    }
    std::vector<Measured> results;
    for (int count : counts) {
        std::printf("%d board(s):\n", count);
        results.push_back(
            runChild(QCoreApplication::applicationFilePath(), count, work + QStringLiteral("/boards%1").arg(count)));
    }
    std::printf("\nPublish Project, 60 files (Demo + 500 KB generated), paced ARM boards at 115200 baud\n");
    std::printf("  boards  time       vs one board  peak resident\n");
    // Times are relative to the first count in the list, one board by default: 10 s alone and 12 s
    // for eight boards prints 1.200 x.
    const double alone = results.front().seconds;
    bool ok = true;
    for (const Measured& m : results) {
        std::printf("  %6d  %8.2f s  %10.3f x  %8.1f MB%s\n", m.boards, m.seconds, alone > 0 ? m.seconds / alone : 0.0,
                    m.peakKb / 1024.0, m.failures == 0 ? "" : "  (failed)");
        // The exit code is 1 if any count failed, including a child that reported nothing.
        ok = ok && m.failures == 0;
    }
    return ok ? 0 : 1;
}
