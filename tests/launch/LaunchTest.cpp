// tools/launch.sh without a display: two simulated boards come up (ARM on
// COM1, 8051 on COM2), the example project is published to each by its own
// method, and each board keeps its own disk afterwards.
#include "RunTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using razo::test::runTool;
using razo::test::ToolOptions;

namespace {

// Runs mdir in bare mode on the image's root directory. It returns the listing in lower case, so
// the checks below can match names without regard to case. EXPECT_EQ is used rather than ASSERT_EQ
// because gtest's fatal assertions cannot be used in a function that returns a value.
QByteArray listDisk(const QString& image)
{
    ToolOptions options;
    options.environment = {{"MTOOLS_SKIP_CHECK", "1"}};
    options.timeoutMs = 30000;
    const auto run = runTool(QStringLiteral("mdir"),
                             {QStringLiteral("-b"), QStringLiteral("-i"), image, QStringLiteral("::")}, options);
    EXPECT_EQ(run.exitCode, 0) << run.error.constData();
    return run.output.toLower();
}

} // namespace

TEST(LaunchDemo, withoutDisplayPublishesTheExampleToBothSimulatedBoards)
{
    // Any real USB serial adapter under /dev makes the script leave the simulated boards out, so
    // the test is skipped instead of being run against hardware.
    if (!QDir(QStringLiteral("/dev")).entryList({"ttyUSB*", "ttyACM*", "ttyXRUSB*"}, QDir::System).isEmpty())
        GTEST_SKIP() << "a serial adapter is present; the simulated boards stay away";
    // Every home, config, cache and runtime path points into this temporary directory, so the
    // boards' disk images land in a fresh cache and are removed afterwards.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray root = home.path().toLocal8Bit();
    ToolOptions options;
    options.mergeError = true;
    options.timeoutMs = 200000;
    // Empty DISPLAY and WAYLAND_DISPLAY force the script's no-display path.
    options.environment = {{"HOME", root},
                           {"XDG_CONFIG_HOME", root + "/config"},
                           {"XDG_CACHE_HOME", root + "/cache"},
                           {"XDG_RUNTIME_DIR", root},
                           {"DISPLAY", ""},
                           {"WAYLAND_DISPLAY", ""}};
    const auto run = runTool(QStringLiteral("bash"),
                             {QStringLiteral(RAZO_SOURCE_DIR "/tools/launch.sh"), QStringLiteral(RAZO_BIN_DIR)},
                             options);
    const std::string output = run.output.toStdString();
    // stderr is merged into output, so a failing exit code prints the script's whole log. The
    // ASSERT stops the test here before any disk image is opened.
    ASSERT_EQ(run.exitCode, 0) << output;
    EXPECT_NE(output.find("COM1 (/dev/"), std::string::npos) << output;
    EXPECT_NE(output.find("COM2 (/dev/"), std::string::npos) << output;
    EXPECT_NE(output.find("Tarvi (DUOPAK/51-E)"), std::string::npos) << output;

    // This is the board state directory under the XDG_CACHE_HOME set above.
    const QString state = home.path() + QStringLiteral("/cache/Harkel/Razoziraz/SimBoard/");
    const QByteArray arm = listDisk(state + QStringLiteral("disk.img"));
    const QByteArray mcs51 = listDisk(state + QStringLiteral("disk51.img"));
    // Each example file must be present on both disks.
    for (const char* name : {"about.htm", "default.asp", "logo.png"}) {
        EXPECT_TRUE(arm.contains(name)) << name << " missing on the ARM disk:\n" << arm.constData();
        EXPECT_TRUE(mcs51.contains(name)) << name << " missing on the 8051 disk:\n" << mcs51.constData();
    }
    // Two boards, two disks: each keeps its own volume.
    EXPECT_NE(QFile(state + QStringLiteral("disk.img")).size(), QFile(state + QStringLiteral("disk51.img")).size());
}
