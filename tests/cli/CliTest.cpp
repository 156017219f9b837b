/*
 * Runs the command-line tool as a separate process against a temporary settings folder and a
 * temporary project folder, then checks its exit codes, its output and the files it writes. Each
 * test gets a fresh fixture, so both folders start empty. run() points XDG_CONFIG_HOME at the
 * settings folder, so the tool reads its settings file from there. Usage errors are expected to
 * exit with 2 and failures with 1.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// One run's outcome. exitCode stays -1 when the process timed out or crashed, and rawOut keeps the
// unconverted bytes for checks on code-page bytes.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
    QByteArray rawOut;
};

// Runs the built tool with its own empty settings folder.
class CliTest : public ::testing::Test {
protected:
    CliRun run(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_config.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"), args);
        CliRun result;
        // A tool that hangs is killed after 20 seconds, and the test records a failure instead of
        // blocking.
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished(2000);
            ADD_FAILURE() << "razoziraz-cli did not finish: " << args.join(' ').toStdString();
            return result;
        }
        // A crash counts as -1, so it never matches an expected 0, 1 or 2.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.rawOut = process.readAllStandardOutput();
        result.out = QString::fromLocal8Bit(result.rawOut);
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }
    QString project() const { return m_project.path(); }
    // Hidden files are listed too, so a test that expects an empty folder also catches dot files.
    QStringList projectFiles() const { return QDir(project()).entryList(QDir::Files | QDir::Hidden); }
    QByteArray projectFile(const QString& name) const
    {
        QFile file(QDir(project()).filePath(name));
        // A file that cannot be opened reads as empty, so a missing file compares equal to an
        // empty array.
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QTemporaryDir m_config;
    QTemporaryDir m_project;
};

// The tool's config show output for a project without config files: one KEY=value line per
// setting, in this order.
const char kDefaultConfig[] = "IP=192.168.0.1\nSLIDE=32\nACTIVITY=60\nTIMER=5\nRETRIES=3\nBAUD=19200\n"
                              "PARITY=NONE\nLCD=NO\nKEY4X4=NO\nINDEX=default.asp\nNOTFOUND=nf.htm\n"
                              "DEBUG=YES\nI2CSLAVERCV=NO\nPORT=80\nGATE=192.168.0.9\nNETMASK=255.255.255.0\n"
                              "USER=ANONYMOUS\nPASSWORD=RERIZ\nFTP_PORT=21\nFTP_DATAPORT=2131\n"
                              "FTP_LOGIN=\nFTP_PASSWORD=\n";

} // namespace

TEST_F(CliTest, HelpAndUsageErrors)
{
    const CliRun help = run({"--help"});
    EXPECT_EQ(0, help.exitCode);
    EXPECT_TRUE(help.out.contains("config ")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("settings "));
    for (const char* command : {"config", "settings"}) {
        const CliRun r = run({command, "--help"});
        EXPECT_EQ(0, r.exitCode) << command;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: razoziraz-cli %1").arg(command))) << r.out.toStdString();
    }
    // Each of these is a usage error: no command, an unknown command or subcommand, a missing
    // subcommand or folder, or an extra argument.
    const QList<QStringList> bad = {{},
                                    {"frobnicate"},
                                    {"config"},
                                    {"config", "show"},
                                    {"config", "edit", project()},
                                    {"config", "show", project(), "extra"},
                                    {"settings"},
                                    {"settings", "reset"}};
    for (const QStringList& args : bad) {
        const CliRun r = run(args);
        EXPECT_EQ(2, r.exitCode) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith("razoziraz-cli: ")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(CliTest, ConfigShowSetAndIp)
{
    CliRun r = run({"config", "show", project()});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(kDefaultConfig, r.out);
    EXPECT_TRUE(projectFiles().isEmpty()) << "show writes nothing";

    r = run({"config", "ip", project()});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("", r.out);

    // Keys match in any case, PARITY accepts an empty value, and a value with a space is written
    // whole with a warning; this one set writes all four project files.
    r = run({"config", "set", project(), "ip=10.0.0.5", "Lcd=yes", "parity=", "ftp_login=me", "INDEX=a b.htm"});
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("INDEX")) << "warned that the board reads only 'a'";
    EXPECT_EQ(QStringList({"config.txt", "config1.txt", "config_ftp.txt", "password.txt"}), projectFiles());
    EXPECT_TRUE(projectFile("config.txt").contains("\nPARITY:\t# NONE,EVEN,ODD\n"));
    EXPECT_TRUE(projectFile("config.txt").contains("\nINDEX:a b.htm # HOME PAGE\n"));

    r = run({"config", "show", project()});
    QString expected = QString::fromLatin1(kDefaultConfig);
    // show reads INDEX back only up to the space, which is why the expected value is just "a".
    expected.replace("IP=192.168.0.1", "IP=10.0.0.5").replace("LCD=NO", "LCD=YES");
    expected.replace("PARITY=NONE", "PARITY=").replace("FTP_LOGIN=\n", "FTP_LOGIN=me\n");
    expected.replace("INDEX=default.asp", "INDEX=a");
    EXPECT_EQ(expected, r.out);

    r = run({"config", "ip", project()});
    EXPECT_EQ("10.0.0.5\n", r.out);
}

// A file edited in another code page shows its bytes as they are, and a
// change of another value leaves them in the file.
TEST_F(CliTest, ConfigKeepsBytesOfAnyCodePage)
{
    QFile config(QDir(project()).filePath("config.txt"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The file uses the colon form that the tool itself writes; the checks compare raw bytes so
    // that no code-page conversion can hide a change.
    config.write("INDEX:caf\xE9.htm\nNOTFOUND:\xFF\n");
    config.close();
    CliRun r = run({"config", "show", project()});
    EXPECT_TRUE(r.rawOut.contains("\nINDEX=caf\xE9.htm\nNOTFOUND=\xFF\n")) << r.rawOut.toHex().toStdString();
    r = run({"config", "set", project(), "IP=10.0.0.9"});
    EXPECT_EQ(0, r.exitCode) << r.err.toStdString();
    // The rewritten file keeps the raw bytes and also gains the comments the tool adds after each
    // value.
    EXPECT_TRUE(projectFile("config.txt").contains("\nINDEX:caf\xE9.htm # HOME PAGE\nNOTFOUND:\xFF\t#"));
}

TEST_F(CliTest, ConfigSetRejectsBadArgumentsBeforeWriting)
{
    // Each set must be refused with exit 2 and no file written: a missing '=', an empty or unknown
    // key, a value outside a key's choices, a list with one bad pair, or a value carrying a line
    // break that would add another key.
    const QList<QStringList> bad = {
        {"IP"}, {"=1"}, {"NOKEY=1"}, {"LCD=maybe"}, {"PARITY=MARK"}, {"IP=1.2.3.4", "DEBUG=1"}, {"USER=a\nDEBUG:NO"}};
    for (const QStringList& pairs : bad) {
        const CliRun r = run(QStringList({"config", "set", project()}) + pairs);
        EXPECT_EQ(2, r.exitCode) << pairs.join(' ').toStdString();
        EXPECT_TRUE(projectFiles().isEmpty()) << pairs.join(' ').toStdString();
    }
}

TEST_F(CliTest, FailuresExitWithOneAndTheMessage)
{
    // A folder that does not exist fails with 1, and the message includes the system's text.
    CliRun r = run({"config", "show", project() + "/missing"});
    EXPECT_EQ(1, r.exitCode);
    EXPECT_TRUE(r.err.contains("No such file or directory")) << r.err.toStdString();

    QFile config(QDir(project()).filePath("config.txt"));
    config.open(QIODevice::WriteOnly);
    config.write("IP:1.1.1.1");
    config.close();
    ::chmod(QFile::encodeName(config.fileName()).constData(), 0444);
    r = run({"config", "set", project(), "IP=2.2.2.2"});
    EXPECT_EQ(1, r.exitCode);
    EXPECT_EQ("razoziraz-cli: Cannot open config file (13)\n", r.err);
    EXPECT_EQ("IP:1.1.1.1", projectFile("config.txt"));
}

TEST_F(CliTest, SettingsShowLoadsAndNormalises)
{
    // With no settings file present, show prints the defaults.
    CliRun r = run({"settings", "show"});
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("Host=192.168.0.10\nLogin=admin\nPassword=qorvabel\nPort=21\nPublishMethod=1\nDiskSize=0\n"
              "UseIPFromProject=1\nCloseLogWindow=1\nShowWelcomeWindow=1\nUseInternalHTMLEditor=1\n"
              "UserDefinedHTMLEditor=\nLastOpenedDir=\nCOMPort=0\nEnableLogging=0\nInterpacketDelay=10\n"
              "TargetBoard=1\n",
              r.out);
    EXPECT_FALSE(QFile::exists(m_config.filePath("Harkel/Razoziraz.conf"))) << "showing writes nothing";

    QDir(m_config.path()).mkdir("Harkel");
    QFile ini(m_config.filePath("Harkel/Razoziraz.conf"));
    ini.open(QIODevice::WriteOnly);
    // Stored values out of range or too long: show prints PublishMethod as 0 and the login cut to
    // 15 characters, while COMPort 4 is kept.
    ini.write("[Settings]\nTargetBoard=0\nPublishMethod=2\nCOMPort=4\n[Settings\\FTP]\nLogin=abcdefghijklmnopqrst\n");
    ini.close();
    r = run({"settings", "show"});
    EXPECT_TRUE(r.out.contains("\nPublishMethod=0\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\nLogin=abcdefghijklmno\n"));
    EXPECT_TRUE(r.out.contains("\nCOMPort=4\n"));
}
