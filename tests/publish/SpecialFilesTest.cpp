// Project entries that are not regular files: a named pipe, a link to a
// device and a link to nothing. Reading the pipe would block for ever and the
// device never ends, so every publish path skips them with a line naming each
// and sends the rest; naming one on the command line is an error.
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/RunTool.h"
#include "tests/support/SimBoard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using razo::test::fatFile;
using razo::test::runTool;
using razo::test::ToolRun;

namespace {

// The same COM number is used by the simulator and by the CLI's --port.
constexpr int kCom = 47;
// A run that hangs is killed after this and fails.
constexpr int kRunDeadlineMs = 90000;

// The lines the CLI prints to stderr for skipped entries; gone.htm, the link to nothing, has no
// line checked here.
const char kPipeLine[] = "pipe.htm is skipped: it is a named pipe, not a regular file.";
const char kDeviceLine[] = "zero.htm is skipped: it is a device, not a regular file.";

class SpecialFiles : public ::testing::Test {
protected:
    SpecialFiles()
    {
        QDir(m_home.path()).mkpath("site");
        QDir(m_home.path()).mkpath("runtime");
        // The runtime folder is owner-only, as the XDG base directory rules ask of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(m_home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* name : {"index.htm", "config.txt", "config1.txt", "password.txt"})
            write(name, QByteArray("content of ") + name);
        // A failure here is recorded, but setup goes on so that the other entries still exist.
        EXPECT_EQ(::mkfifo(QFile::encodeName(site("pipe.htm")).constData(), 0600), 0);
        EXPECT_TRUE(QFile::link("/dev/zero", site("zero.htm")));
        // gone.htm points at nowhere.htm, which is never created.
        EXPECT_TRUE(QFile::link(site("nowhere.htm"), site("gone.htm")));
    }

    QString site(const QString& name = {}) const { return m_home.filePath("site/" + name); }
    void write(const QString& name, const QByteArray& data) const
    {
        QFile file(site(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    razo::test::ToolOptions options() const
    {
        razo::test::ToolOptions options;
        options.timeoutMs = kRunDeadlineMs;
        // HOME and the XDG folders point into the temporary home, so the CLI's configuration,
        // cache and runtime files belong to this test alone.
        options.environment = {{"XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config"))},
                               {"XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache"))},
                               {"XDG_RUNTIME_DIR", QFile::encodeName(m_home.filePath("runtime"))},
                               {"HOME", QFile::encodeName(m_home.path())}};
        return options;
    }
    ToolRun cli(const QStringList& args) const
    {
        return runTool(QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"), args, options());
    }
    static QStringList target(const char* board, const char* drive)
    {
        // Yields --port COM47 for kCom.
        return {"--board", board, "--port", QStringLiteral("COM%1").arg(kCom), "--drive", drive};
    }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(SpecialFiles, FilesPublishSkipsThemAndSendsTheRest)
{
    razo::test::FormattedBoard sim(kCom);
    ASSERT_TRUE(sim.sim->running());
    // Publishes the whole site folder as files onto the simulator's formatted DataFlash disk.
    const ToolRun run = cli(QStringList{"publish", site()} + target("arm", "dataflash"));
    const QString err = QString::fromLocal8Bit(run.error);
    EXPECT_EQ(run.exitCode, 0) << err.toStdString();
    EXPECT_TRUE(err.contains(kPipeLine)) << err.toStdString();
    EXPECT_TRUE(err.contains(kDeviceLine)) << err.toStdString();
    EXPECT_EQ(fatFile(sim.image, "index.htm"), "content of index.htm");
    // The pipe, the device link and the dangling link must all be absent from the image.
    for (const char* name : {"pipe.htm", "zero.htm", "gone.htm"})
        EXPECT_EQ(fatFile(sim.image, name), "<missing>") << name;
}

TEST_F(SpecialFiles, DiskImagePublishSkipsThemAndSendsTheRest)
{
    // An 8051 board with a disk of size 64; the CLI writes a whole disk image, so fsck checks it
    // before its files are read.
    SimBoard sim(kCom, {"--board", "tessel2:rate=115200", "--disk-size", "64"});
    ASSERT_TRUE(sim.running());
    const ToolRun run = cli(QStringList{"publish", site()} + target("8051", "ram"));
    const QString err = QString::fromLocal8Bit(run.error);
    EXPECT_EQ(run.exitCode, 0) << err.toStdString();
    EXPECT_TRUE(err.contains(kPipeLine)) << err.toStdString();
    EXPECT_TRUE(err.contains(kDeviceLine)) << err.toStdString();
    EXPECT_TRUE(razo::test::fsckClean(sim.diskPath()));
    EXPECT_EQ(fatFile(sim.diskPath(), "index.htm"), "content of index.htm");
    for (const char* name : {"pipe.htm", "zero.htm", "gone.htm"})
        EXPECT_EQ(fatFile(sim.diskPath(), name), "<missing>") << name;
}

TEST_F(SpecialFiles, NamingOneOnTheCommandLineIsAnError)
{
    razo::test::FormattedBoard sim(kCom);
    // A snapshot of the disk before the runs; none of the failing commands may change it.
    const std::vector<unsigned char> before = sim.sim->disk();
    const struct {
        QStringList args;
        const char* message;
    } rows[] = {
        {{"update-files", site(), "pipe.htm"}, "'pipe.htm' cannot be sent: it is a named pipe, not a regular file"},
        {{"update-files", site(), "index.htm", "zero.htm"},
         "'zero.htm' cannot be sent: it is a device, not a regular file"},
        {{"update-files", site(), "gone.htm"}, "'gone.htm' is not a file of the project root"},
        {{"publish", site(), "pipe.htm"}, "'pipe.htm' cannot be sent: it is a named pipe, not a regular file"},
        {{"firmware", "--hex", site("pipe.htm")}, "is a named pipe, not a regular file.\nCan't upgrade hardware."},
    };
    for (const auto& row : rows) {
        const ToolRun run = cli(row.args + target("arm", "dataflash"));
        const QString err = QString::fromLocal8Bit(run.error);
        EXPECT_EQ(run.exitCode, 1) << row.args.join(' ').toStdString() << "\n" << err.toStdString();
        EXPECT_TRUE(err.contains(row.message)) << err.toStdString();
    }
    // The disk must be byte for byte unchanged after every failing command.
    EXPECT_EQ(sim.sim->disk(), before);
}

// The cache folder that holds the image on a file system of 64 KB, made in
// a mount namespace of the test's own: mcopy's writes into the image then
// fail with "No space left on device".
TEST_F(SpecialFiles, AFullCacheDiskIsSaidToBeFull)
{
    const QString unshare = QStringLiteral("unshare");
    const QStringList isolate = {"--user", "--map-root-user", "--mount"};
    if (runTool(unshare, isolate + QStringList{"true"}, options()).exitCode != 0)
        GTEST_SKIP() << "no user and mount namespaces here";
    // 200000 bytes, more than the 64 KB the cache's tmpfs holds.
    write("big.bin", razo::test::pattern(200000));
    const QString cache = m_home.filePath("cache");
    QDir().mkpath(cache);
    // In sh -c, $0 is the cache folder that gets the tmpfs, and exec "$@" replaces the shell with
    // the CLI, so the run's exit code and stderr are the CLI's.
    const QStringList script = {"sh",
                                "-c",
                                "mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\"",
                                cache,
                                QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"),
                                "publish",
                                site()};
    // Each row's target arguments follow the whole script, so they reach the CLI through "$@".
    const ToolRun run = runTool(unshare, isolate + script + target("8051", "mmc"), options());
    const QString err = QString::fromLocal8Bit(run.error);
    EXPECT_EQ(run.exitCode, 1) << err.toStdString();
    EXPECT_TRUE(err.contains("Copy to target drive failed. There is not enough free space.\n"
                             "The disk of this computer that holds the disk image is full (No space left on device)."))
        << err.toStdString();
}
