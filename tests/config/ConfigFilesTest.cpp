/*
 * Checks how the web-server settings load from and save to four text files in a project folder,
 * comparing saved files with golden copies under RAZO_TEST_DATA_DIR in the "defaults" and "values"
 * sets. Each test works in its own TempFolder: it writes raw bytes, calls LoadWebServerConfig,
 * WriteWebServerConfig or SaveWebServerConfig, and reads the files back. Loading parses KEY:value
 * lines, while ReadProjectIp applies looser rules of its own. Saving writes config_ftp.txt,
 * config1.txt, config.txt and password.txt in that order and stops at the first failure, reporting
 * the file and errno through ConfigSaveError or a message box.
 */
#include "config/WebServerConfig.h"
#include "platform/FileAttributes.h"
#include "platform/ScriptedMessageBox.h"
#include "tests/platform/TempFolder.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace razo;

namespace {

// The four files a save writes; the golden comparisons loop over them.
const QStringList kFiles = {"config.txt", "config1.txt", "password.txt", "config_ftp.txt"};

QByteArray golden(const QString& set, const QString& name)
{
    // A missing golden file fails the expectation, and an empty array is compared.
    QFile file(QStringLiteral(RAZO_TEST_DATA_DIR "/%1/%2").arg(set, name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

// What the board uses when all four files are absent.
WebServerConfig absentValues()
{
    // Fields not set here keep the initial values of WebServerConfig.
    WebServerConfig c;
    c.ip = "192.168.0.1";
    c.slide = "32";
    c.activity = "60";
    c.timer = "5";
    c.retries = "3";
    c.baud = "19200";
    c.parity = Parity::None;
    c.index = "default.asp";
    c.notFound = "nf.htm";
    c.debug = true;
    c.port = "80";
    c.gate = "192.168.0.9";
    c.netmask = "255.255.255.0";
    c.user = "ANONYMOUS";
    c.password = "RERIZ";
    c.ftpPort = "21";
    c.ftpDataPort = "2131";
    return c;
}

// Values of the "values" golden set: blanks, "#", no parity, switches flipped.
WebServerConfig typedValues()
{
    // Built on the defaults, with a blank or '#' inside index, user and ftpLogin and an empty
    // notFound, to show how saving and loading treat them.
    WebServerConfig c = absentValues();
    c.ip = "10.0.0.7";
    c.slide = "16";
    c.activity = "120";
    c.timer = "2";
    c.retries = "5";
    c.baud = "115200";
    c.parity = Parity::Unchosen;
    c.lcd = c.key4x4 = c.i2cSlaveRcv = true;
    c.debug = false;
    c.index = "my page.htm";
    c.notFound = "";
    c.port = "8080";
    c.gate = "10.0.0.254";
    c.netmask = "255.255.0.0";
    c.user = "admin user";
    c.password = "p@ss";
    c.ftpPort = "2121";
    c.ftpDataPort = "40000";
    c.ftpLogin = "web#master";
    c.ftpPassword = "s3cret";
    return c;
}

unsigned modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    // Keeps the permission bits, set-id and sticky included; if stat fails, the zeroed info gives
    // 0.
    return info.st_mode & 07777;
}

} // namespace

TEST(ConfigFiles, AbsentFilesReadAsBoardDefaultsAndSaveAsGolden)
{
    TempFolder tmp;
    const WebServerConfig config = LoadWebServerConfig(tmp.path());
    // An empty folder loads as the defaults; saving them must give byte-identical golden files,
    // which then load back unchanged.
    EXPECT_EQ(absentValues(), config);
    ASSERT_TRUE(WriteWebServerConfig(tmp.path(), config));
    for (const QString& name : kFiles)
        EXPECT_EQ(golden("defaults", name), tmp.read(name)) << name.toStdString();
    EXPECT_EQ(config, LoadWebServerConfig(tmp.path()));
}

TEST(ConfigFiles, TypedValuesAreWrittenWholeButReadBackCut)
{
    TempFolder tmp;
    ASSERT_TRUE(WriteWebServerConfig(tmp.path(), typedValues()));
    for (const QString& name : kFiles)
        EXPECT_EQ(golden("values", name), tmp.read(name)) << name.toStdString();

    // Loading cuts a value at its first blank or '#': "my page.htm" reads as "my", "admin user" as
    // "admin", "web#master" as "web"; values without either come back whole.
    WebServerConfig expected = typedValues();
    expected.index = "my";
    expected.user = "admin";
    expected.ftpLogin = "web";
    EXPECT_EQ(expected, LoadWebServerConfig(tmp.path()));
}

TEST(ConfigFiles, ReadingRules)
{
    struct Case {
        const char* name;
        const char* file;
        QByteArray content;
        std::function<bool(const WebServerConfig&)> check;
    };
    const QByteArray longPiece(255, 'x');
    // When a file exists, keys it lacks read as empty, off or Unchosen rather than as defaults,
    // while keys of the absent files keep their defaults, as PORT 80 does.
    const Case cases[] = {
        {"keys without regard to case", "config.txt", "ip:1.2.3.4\nLcD:yes\nparity:odd\n",
         [](auto& c) { return c.ip == "1.2.3.4" && c.lcd && c.parity == Parity::Odd; }},
        {"existing file without a key starts empty", "config.txt", "IP:1.2.3.4\n",
         [](auto& c) { return !c.debug && c.slide.isEmpty() && c.parity == Parity::Unchosen && c.port == "80"; }},
        {"unknown parity leaves it unchosen", "config.txt", "PARITY:MARK\n",
         [](auto& c) { return c.parity == Parity::Unchosen; }},
        {"switch on only for YES", "config.txt", "LCD:1\nKEY4X4:NO\nDEBUG:Yes\nI2CSLAVERCV:\n",
         [](auto& c) { return !c.lcd && !c.key4x4 && c.debug && !c.i2cSlaveRcv; }},
        {"key of another file is ignored", "config.txt", "PORT:1234\nUSER:x\n",
         [](auto& c) { return c.port == "80" && c.user == "ANONYMOUS"; }},
        {"last line wins, empty value too", "config1.txt", "PORT:1\nPORT:2\nGATE:9\nGATE:\n",
         [](auto& c) { return c.port == "2" && c.gate.isEmpty() && c.netmask.isEmpty(); }},
        {"blank before key or after colon", "config.txt", " IP:1.2.3.4\nBAUD: 9600\nSLIDE:8\n",
         [](auto& c) { return c.ip.isEmpty() && c.baud.isEmpty() && c.slide == "8"; }},
        {"carriage returns dropped", "password.txt", "USER:bob\r\nPASSWORD:pw\r\n",
         [](auto& c) { return c.user == "bob" && c.password == "pw"; }},
        {"long line read in pieces", "config.txt", longPiece + "IP:9.9.9.9\nINDEX:" + QByteArray(300, 'a'),
         [](auto& c) { return c.ip == "9.9.9.9" && c.index == QString(249, 'a'); }},
        {"value ends at hash", "config_ftp.txt", "FTP_LOGIN:me#you\nFTP_PORT:#\n",
         [](auto& c) { return c.ftpLogin == "me" && c.ftpPort.isEmpty() && c.ftpDataPort.isEmpty(); }},
        // The board folds a-z only: a long s, a Kelvin sign or a dotless i
        // that Unicode folds to a letter is no letter of a key or value.
        {"keys match letters A-Z only", "config.txt",
         "\xC5\xBFLIDE:77\n\xE2\x84\xAA"
         "EY4X4:YES\nLCD:YE\xC5\xBF\nDEBUG:yes\nPARITY:\xC4\xB1"
         "DD\n",
         [](auto& c) { return c.slide.isEmpty() && !c.key4x4 && !c.lcd && c.debug && c.parity == Parity::Unchosen; }},
        {"parity letters in either case", "config.txt", "PARITY:eVeN\n",
         [](auto& c) { return c.parity == Parity::Even; }},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        tmp.write(c.file, c.content);
        // Each case gets a fresh folder holding only its one file, so the other files are absent.
        EXPECT_TRUE(c.check(LoadWebServerConfig(tmp.path()))) << c.name;
    }
}

TEST(ConfigFiles, ParseConfigLine)
{
    struct Case {
        QByteArray line;
        bool found;
        QByteArray key, value;
    };
    const Case cases[] = {
        {"IP:192.168.0.1\t# IP ADDRESS\n", true, "IP", "192.168.0.1"},
        {"INDEX:default.asp # HOME PAGE", true, "INDEX", "default.asp"},
        {"IP: 192.168.0.1", true, "IP", ""},
        {" IP:1", true, " IP", "1"},
        {"A:b:c", true, "A", "b:c"},
        {"#TCP/IP", false, "", ""},
        {"", false, "", ""},
        {":x", true, "", "x"},
    };
    for (const Case& c : cases) {
        const ConfigLine r = ParseConfigLine(c.line);
        EXPECT_EQ(c.found, r.found) << c.line.constData();
        EXPECT_EQ(c.key, r.key) << c.line.constData();
        EXPECT_EQ(c.value, r.value) << c.line.constData();
    }
}

TEST(ConfigFiles, ReadProjectIp)
{
    struct Case {
        QByteArray content;
        QString ip;
    };
    // ReadProjectIp trims blanks around key and value, ignores case, skips an empty IP for the
    // first non-empty one, keeps inner blanks and drops the carriage return. A further colon on
    // the line, even inside the comment, leaves no IP, and so does a key that only looks like IP.
    const Case cases[] = {
        {"#TCP/IP\n  ip :  10.1.2.3  # board\n", "10.1.2.3"},
        {"IP:\nIP:5.5.5.5\n", "5.5.5.5"},
        {"IP:1.1.1.1\nIP:2.2.2.2\n", "1.1.1.1"},
        {"IP:1.1.1.1 # a:b\n", ""},
        {"IP:my host\r\n", "my host"},
        {"SLIDE:32\n", ""},
        {"\xC4\xB1P:3.3.3.3\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        tmp.write("config.txt", c.content);
        EXPECT_EQ(c.ip, ReadProjectIp(tmp.path())) << c.content.constData();
    }
    TempFolder empty;
    // A folder without config.txt gives an empty IP.
    EXPECT_EQ("", ReadProjectIp(empty.path()));
}

// Files edited in another code page keep every byte through a load and a
// save of other values; valid UTF-8 reads as its characters.
TEST(ConfigFiles, BytesOfAnyCodePageSurviveLoadAndSave)
{
    TempFolder tmp;
    // These bytes are not valid UTF-8; password.txt must be rewritten byte for byte because none
    // of its values changed.
    const QByteArray password = "USER:j\xC3\xBCrgen\nPASSWORD:\x80\xFF\xE2\x82";
    tmp.write("password.txt", password);
    tmp.write("config.txt", "INDEX:caf\xE9.htm\n");
    WebServerConfig config = LoadWebServerConfig(tmp.path());
    EXPECT_EQ(QStringLiteral("j\u00FCrgen"), config.user);
    config.ip = "10.0.0.1";
    ASSERT_TRUE(WriteWebServerConfig(tmp.path(), config));
    EXPECT_EQ(password, tmp.read("password.txt"));
    // The non-UTF-8 byte in INDEX is written back as read, followed by the key's comment.
    EXPECT_TRUE(tmp.read("config.txt").contains("\nINDEX:caf\xE9.htm # HOME PAGE\n"));
}

TEST(ConfigFiles, FoundSpellingIsReadAndWrittenBack)
{
    TempFolder tmp;
    // Only the upper-case name exists: loading finds it, and saving writes to that same name
    // instead of creating config.txt.
    tmp.write("CONFIG.TXT", "IP:7.7.7.7\n");
    WebServerConfig config = LoadWebServerConfig(tmp.path());
    EXPECT_EQ("7.7.7.7", config.ip);
    EXPECT_EQ("7.7.7.7", ReadProjectIp(tmp.path()));
    config.ip = "8.8.8.8";
    ASSERT_TRUE(WriteWebServerConfig(tmp.path(), config));
    EXPECT_FALSE(QFile::exists(tmp.path("config.txt")));
    EXPECT_EQ("8.8.8.8", LoadWebServerConfig(tmp.path()).ip);
}

// A key the board would not read is not taken for one and so not written
// back under its real name.
TEST(ConfigFiles, LookAlikeKeyIsNotWrittenBack)
{
    TempFolder tmp;
    tmp.write("config.txt", "SLIDE:8\n\xC5\xBFLIDE:77\n");
    ASSERT_TRUE(WriteWebServerConfig(tmp.path(), LoadWebServerConfig(tmp.path())));
    // Only the real SLIDE line counts, so 8 is saved; the look-alike line neither overrides it nor
    // is written as SLIDE.
    EXPECT_TRUE(tmp.read("config.txt").contains("\nSLIDE:8 \t# Window size\n"));
}

TEST(ConfigFiles, SaveKeepsHiddenAndPermissions)
{
    TempFolder tmp;
    tmp.write("config.txt", "old");
    tmp.write("password.txt", "old");
    // config.txt is made hidden and password.txt private before the save writes over them.
    ASSERT_FALSE(razo::setHiddenOnly(tmp.path("config.txt")));
    ::chmod(QFile::encodeName(tmp.path("password.txt")).constData(), 0600);
    ASSERT_TRUE(WriteWebServerConfig(tmp.path(), absentValues()));
    // The hidden mark stays only where it was and mode 0600 is kept, while the contents still
    // match the golden file.
    EXPECT_TRUE(razo::readFileAttributes(tmp.path("config.txt")).hidden);
    EXPECT_FALSE(razo::readFileAttributes(tmp.path("config1.txt")).hidden);
    EXPECT_EQ(0600u, modeOf(tmp.path("password.txt")));
    EXPECT_EQ(golden("defaults", "config.txt"), tmp.read("config.txt"));
}

TEST(ConfigFiles, ReadOnlyFileStopsSaveWithAccessDenied)
{
    TempFolder tmp;
    tmp.write("config.txt", "IP:1.1.1.1");
    tmp.write("password.txt", "USER:keep");
    ::chmod(QFile::encodeName(tmp.path("config.txt")).constData(), 0444);

    razo::ScriptedMessageBox box;
    // The failure is shown once, through the message box, as an error under the program's caption.
    EXPECT_FALSE(SaveWebServerConfig(tmp.path(), absentValues(), box));

    ASSERT_EQ(1, box.count());
    // 13 is EACCES, the errno of opening the read-only file.
    EXPECT_EQ("Cannot open config file (13)", box.lastText());
    EXPECT_EQ(razo::MsgIcon::Error, box.asked().first().icon);
    EXPECT_EQ("Tarvimax Razoziraz", box.asked().first().caption);
    // config.txt keeps its old text; the files before it in the save order hold the new values,
    // and password.txt, which comes after, is untouched.
    EXPECT_EQ("IP:1.1.1.1", tmp.read("config.txt"));
    EXPECT_EQ(golden("defaults", "config_ftp.txt"), tmp.read("config_ftp.txt")) << "written before the failure";
    EXPECT_EQ(golden("defaults", "config1.txt"), tmp.read("config1.txt"));
    EXPECT_EQ("USER:keep", tmp.read("password.txt")) << "not touched after the failure";
}

TEST(ConfigFiles, MessagesNameTheFailingFile)
{
    struct Case {
        const char* folderEntry; // a folder standing where the file should be
        const char* message;
    };
    const Case cases[] = {
        {"config_ftp.txt", "Cannot open extra FTP config file (21)"},
        {"config1.txt", "Cannot open extra config file (21)"},
        {"password.txt", "Cannot open password file (21)"},
    };
    for (const Case& c : cases) {
        TempFolder tmp;
        // A folder with the file's name cannot be opened for writing, which gives EISDIR (21), and
        // the error names that file.
        QDir(tmp.path()).mkdir(c.folderEntry);
        ConfigSaveError error;
        EXPECT_FALSE(WriteWebServerConfig(tmp.path(), absentValues(), &error));
        EXPECT_EQ(c.message, error.message);
        EXPECT_EQ(c.folderEntry, error.fileName);
    }
    ConfigSaveError error;
    // In a missing project folder the first file, config_ftp.txt, already fails with ENOENT (2).
    EXPECT_FALSE(WriteWebServerConfig("/nonexistent/project", absentValues(), &error));
    EXPECT_EQ("Cannot open extra FTP config file (2)", error.message);
}

// A disk that fills up halfway: the file being written fails, the old one
// stays whole and no temporary file is left. Runs in a child process so the
// file size limit stays there.
TEST(ConfigFiles, FailedWriteMidFileKeepsOldFile)
{
    TempFolder tmp;
    // 911 bytes of old text, more than the 400-byte limit set in the child.
    const QByteArray oldConfig = "IP:1.1.1.1\n" + QByteArray(900, '#');
    tmp.write("config.txt", oldConfig);
    tmp.write("password.txt", "USER:old");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG (27) instead of killing
        // the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the child has the 400-byte file size limit; config_ftp.txt fits under it and
        // config.txt does not.
        rlimit limit{400, 400};
        setrlimit(RLIMIT_FSIZE, &limit);
        ConfigSaveError error;
        const bool ok = WriteWebServerConfig(tmp.path(), typedValues(), &error);
        // Exit status 0 means the save failed at config.txt with exactly that message.
        _exit(!ok && error.message == "Cannot open config file (27)" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "the save did not report the failed write of config.txt";
    // The old config.txt survives whole although the write of the new text failed, and
    // password.txt, next in order, is never written.
    EXPECT_EQ(oldConfig, tmp.read("config.txt"));
    EXPECT_EQ("USER:old", tmp.read("password.txt"));
    EXPECT_EQ(golden("values", "config_ftp.txt"), tmp.read("config_ftp.txt"));
    const QStringList entries = QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The listing includes hidden files, so a leftover temporary file would show up whether or not
    // its name starts with a dot.
    EXPECT_EQ(QStringList({"config.txt", "config1.txt", "config_ftp.txt", "password.txt"}), entries);
}
