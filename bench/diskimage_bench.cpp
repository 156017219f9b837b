// Times the 8051 disk-image build (mount, format dialogue, copy, unmount)
// of a 60-file, 400 KB selection against an anchor: mkfs.fat -C of the same
// image size plus one mcopy -s of the same files. Target: at most 1.5 × the anchor.
//
//   diskimage_bench [--runs N]
//
// Runs in private HOME, XDG and runtime folders, so the user's drive table
// and mtools configuration stay untouched.
#include "core/Target.h"
#include "platform/ChildProcess.h"
#include "platform/ProgramFolder.h"
#include "platform/ScriptedMessageBox.h"
#include "publish/diskimage/DiskImageBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace razo;

namespace {

constexpr int kFiles = 60;
constexpr qint64 kSelectionBytes = 400 * 1024;

QStringList makeSelection(const QString& folder)
{
    QStringList paths;
    quint32 seed = 12345;
    for (int i = 0; i < kFiles; ++i) {
        const qint64 size = kSelectionBytes / kFiles + (i == 0 ? kSelectionBytes % kFiles : 0);
        QByteArray data(size, Qt::Uninitialized);
        for (char& byte : data) {
            seed = seed * 1103515245u + 12345u;
            byte = char(seed >> 24);
        }
        const QString path = folder + QStringLiteral("/PAGE%1.HTM").arg(i, 2, 10, QLatin1Char('0'));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != size)
            return {};
        paths.append(path);
    }
    return paths;
}

// Started the way the builder starts its tools, so the two compare fairly.
bool runTool(const QString& program, const QStringList& arguments)
{
    ChildProcess process;
    return process.start(program, arguments, ChildProcess::Options{}) == 0 && process.waitForExit(-1) &&
           process.exitedNormally() && process.exitCode() == 0;
}

QString mkfsFat()
{
    for (const char* path : {"/usr/sbin/mkfs.fat", "/sbin/mkfs.fat"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return QStringLiteral("mkfs.fat");
}

double anchorMs(const QString& image, const QStringList& files, qint64 size)
{
    QFile::remove(image);
    QElapsedTimer timer;
    timer.start();
    bool ok = runTool(mkfsFat(), {QStringLiteral("-C"), image, QString::number(size / 1024)});
    ok = ok && runTool(QStringLiteral("mcopy"), QStringList{QStringLiteral("-s"), QStringLiteral("-i"), image} + files +
                                                    QStringList{QStringLiteral("::/")});
    const double ms = timer.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

// Time of each status line from the start of the build, and of its end.
struct BuilderRun {
    double totalMs = -1;
    std::vector<double> stageEndsMs;
};

BuilderRun builderRun(const QString& image, const QStringList& files, qint64 size)
{
    QFile::remove(image);
    ScriptedMessageBox box;
    QElapsedTimer timer;
    BuilderRun run;
    DiskImageBuilder builder(
        files, box, [&](const QString&) { run.stageEndsMs.push_back(timer.nsecsElapsed() / 1e6); }, programFolder(),
        size);
    timer.start();
    const bool ok = builder.build(image);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!ok)
        std::fprintf(stderr, "build failed: %s\n", qPrintable(box.lastText()));
    run.totalMs = ok ? ms : -1;
    run.stageEndsMs.push_back(ms);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 21;
    const QStringList arguments = app.arguments();
    const qsizetype at = arguments.indexOf(QStringLiteral("--runs"));
    if (at > 0 && at + 1 < arguments.size())
        runs = std::max(1, arguments[at + 1].toInt());

    QTemporaryDir work;
    for (const char* sub : {"home", "files"})
        QDir(work.path()).mkpath(QString::fromLatin1(sub));
    // The drive table lives in the runtime folder, which on a desktop is a
    // memory file system (/run/user/N); /dev/shm stands in for it here.
    QTemporaryDir runtime(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/diskimage_bench-XXXXXX")
                                                                    : work.filePath(QStringLiteral("run-XXXXXX")));
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", work.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("home/.config")).toLocal8Bit());
    qunsetenv("MTOOLSRC");

    const QStringList files = makeSelection(work.filePath(QStringLiteral("files")));
    if (files.isEmpty()) {
        std::fprintf(stderr, "cannot write the selection\n");
        return 1;
    }
    const qint64 size = imageSizeForTarget(Board::Mcs51, Drive::Mmc, 0, kSelectionBytes);
    const QString image = work.filePath(QStringLiteral("image.bin"));

    std::vector<double> anchor;
    std::vector<double> builder;
    // Stages between the builder's status lines: finding a letter, mount,
    // format, copy and unmount.
    std::vector<std::vector<double>> stages;
    // Alternating runs share whatever load the machine has.
    for (int i = 0; i < runs; ++i) {
        anchor.push_back(anchorMs(image, files, size));
        const BuilderRun run = builderRun(image, files, size);
        builder.push_back(run.totalMs);
        stages.resize(std::max(stages.size(), run.stageEndsMs.size()));
        for (std::size_t k = 0; k < run.stageEndsMs.size(); ++k)
            stages[k].push_back(run.stageEndsMs[k] - (k ? run.stageEndsMs[k - 1] : 0.0));
        if (anchor.back() < 0 || builder.back() < 0) {
            std::fprintf(stderr, "run %d failed\n", i + 1);
            return 1;
        }
    }
    const double anchorMedian = median(anchor);
    const double builderMedian = median(builder);
    std::printf("%d files, %lld bytes, image %lld bytes, %d runs (medians)\n", kFiles,
                static_cast<long long>(kSelectionBytes), static_cast<long long>(size), runs);
    std::printf("anchor (mkfs.fat -C + mcopy -s)  %8.1f ms\n", anchorMedian);
    std::printf("DiskImageBuilder                 %8.1f ms\n", builderMedian);
    std::printf("ratio %.2f (target at most 1.50)\n", builderMedian / anchorMedian);
    const char* names[] = {"letter", "mount", "format", "copy + unmount"};
    std::printf("builder stages (medians):");
    for (std::size_t k = 0; k < stages.size(); ++k)
        std::printf(" %s %.2f ms%s", k < std::size(names) ? names[k] : "more", median(stages[k]),
                    k + 1 < stages.size() ? "," : "\n");
    return 0;
}
