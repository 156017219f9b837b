// The Debian package unpacked with dpkg -x into a temporary root: its
// programs run from there alone (their own helpers, libraries and data), and
// its menu entry, AppStream description and manual pages pass the desktop's
// validators.
#include "RunTool.h"
#include "SimProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using razo::test::runTool;
using razo::test::SimProcess;
using razo::test::ToolOptions;
using razo::test::ToolRun;

namespace {

// The package is unpacked once for the whole suite into s_root, while each test gets its own
// m_home. That way programs run by one test never see settings, caches or board images left by
// another.
class UnpackedPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_root = new QTemporaryDir;
        ASSERT_TRUE(s_root->isValid());
        // dpkg -x only extracts the archive's files under the given root, so the system's package
        // database is not touched.
        const ToolRun unpack = runTool(QStringLiteral("dpkg"), {"-x", RAZO_PACKAGE_FILE, s_root->path()});
        // On failure, dpkg's standard error is printed with the assertion, and the ASSERT returns
        // from SetUpTestSuite at once.
        ASSERT_EQ(unpack.exitCode, 0) << unpack.error.constData();
    }
    static void TearDownTestSuite()
    {
        // QTemporaryDir removes its folder when destroyed by default, so this deletes the unpacked
        // tree. s_root is reset to null afterwards.
        delete s_root;
        s_root = nullptr;
    }

    // Maps a path relative to the package's /usr onto the unpacked root; for example,
    // "bin/tarvisim" becomes <root>/usr/bin/tarvisim. It needs SetUpTestSuite to have run first,
    // because s_root is null before that.
    static QString usr(const QString& path) { return s_root->path() + QStringLiteral("/usr/") + path; }

    // Runs an unpacked program with a home of its own and no way to the build
    // folder's libraries.
    ToolRun run(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
    {
        ToolOptions options;
        options.timeoutMs = timeoutMs;
        const QByteArray home = m_home.path().toLocal8Bit();
        // Every XDG folder lies under the per-test home, so whatever a program writes as settings,
        // data or cache ends up in m_home. An empty LD_LIBRARY_PATH leaves the programs to find
        // their libraries under the unpacked tree, and the offscreen platform lets the GUI program
        // run without a display.
        options.environment = {{"HOME", home},
                               {"XDG_CONFIG_HOME", home + "/config"},
                               {"XDG_CACHE_HOME", home + "/cache"},
                               {"XDG_DATA_HOME", home + "/data"},
                               {"XDG_RUNTIME_DIR", home},
                               {"LD_LIBRARY_PATH", ""},
                               {"QT_QPA_PLATFORM", "offscreen"}};
        // Extra variables are appended after the fixed ones. publishToSimulatedBoard fills
        // m_extraEnvironment before it calls run, so those two steps must stay in that order.
        for (const auto& [name, value] : m_extraEnvironment)
            options.environment.emplace_back(name, value);
        // The program is given as a path inside the unpacked tree, never as a bare name, so no
        // copy found on PATH can run instead.
        return runTool(usr(program), arguments, options);
    }

    QByteArray listDisk(const QString& image)
    {
        ToolOptions options;
        // MTOOLS_SKIP_CHECK relaxes mtools' sanity checks on the image's layout.
        options.environment = {{"MTOOLS_SKIP_CHECK", "1"}};
        // -b lists bare names, -i names the image file and "::" is the image's root folder.
        const ToolRun listing = runTool(QStringLiteral("mdir"), {"-b", "-i", image, "::"}, options);
        EXPECT_EQ(listing.exitCode, 0) << listing.error.constData();
        // The listing is lower-cased, so callers can match names whatever case the FAT directory
        // stores them in.
        return listing.output.toLower();
    }

    // Starts the unpacked simulator as `board` on COM<com>, publishes the
    // unpacked example to it with the unpacked tool (more arguments after
    // the project) and returns the listing of the board's disk.
    QByteArray publishToSimulatedBoard(const char* board, int com, const QStringList& arguments)
    {
        // The images are named after the board inside the per-test home, for example
        // <home>/arm.img and <home>/arm.flash, so the two publishing tests never share an image.
        const QString files = m_home.path() + QLatin1Char('/') + QLatin1String(board);
        SimProcess sim(
            {"--board", board, "--disk", (files + ".img").toStdString(), "--flash", (files + ".flash").toStdString()},
            {}, usr(QStringLiteral("bin/tarvisim")).toStdString());
        EXPECT_TRUE(sim.started());
        // Without a running simulator there is nothing to publish to. The empty listing returned
        // here makes every name check that follows fail as well.
        if (!sim.started())
            return {};
        // Ties the port COM<com>, passed below with --port, to the simulator's device; for
        // example, com 2 sets RAZOZIRAZ_COM2. This replaces any extra variables set before.
        m_extraEnvironment = {{"RAZOZIRAZ_COM" + QByteArray::number(com), QByteArray::fromStdString(sim.device())}};
        // The project is the example shipped inside the package. --yes answers the tool's
        // questions, such as the one about formatting an empty disk.
        const ToolRun publish = run(QStringLiteral("bin/razoziraz-cli"),
                                    QStringList{"publish", usr(QStringLiteral("share/razoziraz/Examples/Demo"))} +
                                        arguments + QStringList{"--port", QStringLiteral("COM%1").arg(com), "--yes"});
        EXPECT_EQ(publish.exitCode, 0) << publish.error.constData();
        // The disk is read with mtools rather than through the tool, so this check does not depend
        // on the code under test.
        return listDisk(files + ".img");
    }

    static QTemporaryDir* s_root;
    // Destroyed after each test, and with it the settings, caches and board images the programs
    // wrote there.
    QTemporaryDir m_home;
    // Empty unless publishToSimulatedBoard has set it.
    std::vector<std::pair<QByteArray, QByteArray>> m_extraEnvironment;
};

// Null until SetUpTestSuite runs, and null again after TearDownTestSuite.
QTemporaryDir* UnpackedPackage::s_root = nullptr;

TEST_F(UnpackedPackage, holdsTheLinuxLayout)
{
    // The paths cover the programs, the helpers and libraries kept under lib/razoziraz, the
    // shipped examples, templates, firmware and disk images, and the desktop integration files.
    for (const char* path : {"bin/razoziraz",
                             "bin/razoziraz-cli",
                             "bin/tarvisim",
                             "lib/razoziraz/filedisk",
                             "lib/razoziraz/fatformat",
                             "lib/razoziraz/lib/libcomms.so",
                             "lib/razoziraz/lib/libvarnik.so",
                             "lib/razoziraz/lib/libtessel.so",
                             "share/razoziraz/Examples/Demo/default.asp",
                             "share/razoziraz/Templates/Simple",
                             "share/razoziraz/Firmware/TARVI-ARM/tarvimax.hex",
                             "share/razoziraz/FormattedDiskImages/disk_512K.bin",
                             "share/razoziraz/sitepackhelp/help.html",
                             "share/applications/example.harkel.Razoziraz.desktop",
                             "share/metainfo/example.harkel.Razoziraz.metainfo.xml",
                             "share/icons/hicolor/scalable/apps/razoziraz.svg",
                             "share/icons/hicolor/48x48/apps/razoziraz.png",
                             "share/man/man1/razoziraz-cli.1.gz",
                             "share/man/man1/razoziraz.1.gz",
                             "share/man/man1/tarvisim.1.gz",
                             "share/bash-completion/completions/razoziraz-cli",
                             "share/doc/razoziraz/copyright"})
        EXPECT_TRUE(QFileInfo::exists(usr(path))) << path;
    // Nothing in the package points back into the build folder.
    QDirIterator files(s_root->path(), QDir::Files, QDirIterator::Subdirectories);
    // Each file is read whole and searched for the build folder's path as raw bytes, so the path
    // is found in binaries and text files alike.
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened cannot be checked, so the test stops there.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(RAZO_BUILD_DIR)) << file.fileName().toStdString();
    }
}

TEST_F(UnpackedPackage, programsAnswerHelp)
{
    // The GUI program is asked as well; the offscreen platform set by run lets it start without a
    // display.
    for (const char* program : {"bin/razoziraz-cli", "bin/tarvisim", "bin/razoziraz"}) {
        const ToolRun help = run(QString::fromLatin1(program), {"--help"});
        EXPECT_EQ(help.exitCode, 0) << program << help.error.constData();
        // Each program must exit with 0 and print a line containing "Usage" on standard output.
        EXPECT_TRUE(help.output.contains("Usage")) << program;
    }
}

TEST_F(UnpackedPackage, publishesItsExampleToItsSimulatedArmBoard)
{
    // The board's disk comes unformatted: the question to format it is answered Yes.
    const QByteArray listing = publishToSimulatedBoard("arm", 1,
                                                       {"--board", "arm", "--drive", "dataflash", "--method", "files"});
    // Besides the example's pages, the FTP configuration file must also reach the board's disk.
    for (const char* name : {"about.htm", "default.asp", "logo.png", "config_ftp.txt"})
        EXPECT_TRUE(listing.contains(name)) << name << "\n" << listing.constData();
}

TEST_F(UnpackedPackage, buildsAndSendsAn8051ImageWithItsOwnHelpers)
{
    // The file names after the project are extra arguments to publish, and each of them must then
    // appear on the board's disk.
    const QByteArray listing = publishToSimulatedBoard(
        "tessel2", 2, {"about.htm", "default.asp", "logo.png", "--board", "8051", "--drive", "ram"});
    for (const char* name : {"about.htm", "default.asp", "logo.png"})
        EXPECT_TRUE(listing.contains(name)) << name << "\n" << listing.constData();
    // The image was built in the user's cache, never beside the installed data.
    EXPECT_FALSE(QFileInfo::exists(usr(QStringLiteral("share/razoziraz/DiskImage"))));
    // No log file may appear beside the installed programs either; the programs' writes must go to
    // the per-test home.
    EXPECT_FALSE(QFileInfo::exists(usr(QStringLiteral("bin/RazozirazLog.html"))));
}

TEST_F(UnpackedPackage, desktopFilesPassTheirValidators)
{
    const ToolRun desktop = runTool(QStringLiteral("desktop-file-validate"),
                                    {usr(QStringLiteral("share/applications/example.harkel.Razoziraz.desktop"))});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output.constData() << desktop.error.constData();
    EXPECT_TRUE(desktop.output.trimmed().isEmpty()) << desktop.output.constData();
    // --no-net stops appstreamcli from checking URLs over the network, so the check works offline.
    const ToolRun metainfo = runTool(
        QStringLiteral("appstreamcli"),
        {"validate", "--no-net", usr(QStringLiteral("share/metainfo/example.harkel.Razoziraz.metainfo.xml"))});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.output.constData() << metainfo.error.constData();
}

TEST_F(UnpackedPackage, manualPagesRenderAndNameEveryCommand)
{
    ToolOptions plain;
    // MANWIDTH fixes the line width, and the C locale keeps the rendered text free of
    // locale-specific characters. Together with -P cat, the page comes out as plain text on
    // standard output.
    plain.environment = {{"MANWIDTH", "100"}, {"MAN_KEEP_FORMATTING", ""}, {"LANG", "C"}, {"LC_ALL", "C"}};
    QByteArray cliPage;
    for (const char* page : {"razoziraz-cli", "razoziraz", "tarvisim"}) {
        // -l makes man read the given file itself instead of searching its page index.
        const ToolRun man = runTool(
            QStringLiteral("man"), {"-P", "cat", "-l", usr(QStringLiteral("share/man/man1/%1.1.gz").arg(page))}, plain);
        EXPECT_EQ(man.exitCode, 0) << page << man.error.constData();
        EXPECT_TRUE(man.output.contains("SYNOPSIS")) << page;
        // Only the tool's own page is kept, for the checks against its help that follow.
        if (QByteArray(page) == "razoziraz-cli")
            cliPage = man.output;
    }
    // Every command of the tool's own help, with its flags.
    const ToolRun help = run(QStringLiteral("bin/razoziraz-cli"), {"--help"});
    const QList<QByteArray> lines = help.output.split('\n');
    // The heading must be a line of its own reading exactly "Commands:". Otherwise indexOf gives
    // -1 and the assertion below stops the test.
    const qsizetype start = lines.indexOf("Commands:");
    ASSERT_GE(start, 0) << help.output.constData();
    int commands = 0;
    // The command list is the run of lines indented by two spaces right after the heading, and the
    // first word of each line is the command's name.
    for (qsizetype i = start + 1; i < lines.size() && lines[i].startsWith("  "); ++i) {
        const QByteArray command = lines[i].trimmed().split(' ').front();
        ++commands;
        // The page must show each command on a line of its own, indented by three spaces as man
        // renders it.
        EXPECT_TRUE(cliPage.contains("\n   " + command + "\n")) << command.constData();
        const ToolRun commandHelp = run(QStringLiteral("bin/razoziraz-cli"), {QString::fromLatin1(command), "--help"});
        // simplified folds newlines and runs of spaces into single spaces, so the split yields
        // whole words. Every word starting with "--" must then appear somewhere in the page.
        for (const QByteArray& word : commandHelp.output.simplified().split(' ')) {
            if (word.startsWith("--")) {
                EXPECT_TRUE(cliPage.contains(word)) << command.constData() << " " << word.constData();
            }
        }
    }
    // Eight commands, the same eight that the completion test expects before --help and --version.
    EXPECT_EQ(commands, 8);
    // The page must also cover exit codes, the environment, the port variables and the dialout
    // group.
    for (const char* section : {"EXIT STATUS", "ENVIRONMENT", "RAZOZIRAZ_COM", "dialout"})
        EXPECT_TRUE(cliPage.contains(section)) << section;
}

TEST_F(UnpackedPackage, bashCompletesCommandsFlagsNamesAndPorts)
{
    // The script loads the system's bash-completion library and the package's completion file,
    // then calls _razoziraz_cli by hand. complete_line puts its arguments in COMP_WORDS, points
    // COMP_CWORD at the last one, and prints COMPREPLY as one line for each case.
    const QString script =
        QStringLiteral(
            "source /usr/share/bash-completion/bash_completion\n"
            "source '%1/share/bash-completion/completions/razoziraz-cli'\n"
            "export PATH='%1/bin':$PATH\n"
            "complete_line() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"$*\";\n"
            "  COMP_POINT=${#COMP_LINE}; COMPREPLY=(); _razoziraz_cli; echo \"${COMPREPLY[*]}\"; }\n"
            "complete_line razoziraz-cli ''\n"
            "complete_line razoziraz-cli publish --m\n"
            "complete_line razoziraz-cli firmware --board ''\n"
            "complete_line razoziraz-cli publish --method ''\n"
            "complete_line razoziraz-cli publish --board 8051 --drive ''\n"
            "complete_line razoziraz-cli format-disk --drive ''\n"
            "complete_line razoziraz-cli copy-config --port COM4\n")
            .arg(s_root->path() + QStringLiteral("/usr"));
    ToolOptions options;
    options.environment = {{"RAZOZIRAZ_COM42", "/dev/null"}, {"RAZOZIRAZ_COM4", "/dev/null"}};
    const ToolRun completion = runTool(QStringLiteral("bash"), {"-c", script}, options);
    ASSERT_EQ(completion.exitCode, 0) << completion.error.constData();
    const QList<QByteArray> lines = completion.output.split('\n');
    // Seven complete_line calls give seven lines; fewer means the script stopped early.
    ASSERT_GE(lines.size(), 7) << completion.output.constData();
    EXPECT_EQ(lines[0],
              "config settings publish update-files firmware format-disk copy-config update --help --version");
    // Among publish's flags, "--m" matches --method only.
    EXPECT_EQ(lines[1], "--method");
    EXPECT_EQ(lines[2], "arm 8051");
    EXPECT_EQ(lines[3], "files ftp");
    // The drives offered depend on the board named earlier on the line. With 8051 they are ram,
    // flash, mmc and eeprom, while format-disk with no board offers dataflash and mmc.
    EXPECT_EQ(lines[4], "ram flash mmc eeprom");
    EXPECT_EQ(lines[5], "dataflash mmc");
    EXPECT_EQ(lines[6], "COM4 COM42");
}

} // namespace
