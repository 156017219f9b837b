/*
 * Tests the application settings layer: defaults from an empty store, how loading normalises the
 * publish method and cuts the login, how saving cuts fields and leaves a file only its owner can
 * read, and the recent-project and destination history lists. SetUp points XDG_CONFIG_HOME at a
 * fresh temporary folder before anything touches settings, so every test starts from an empty
 * store. TearDown restores the variable and clears the recent-menu hook. The store and stored
 * helpers write and read raw keys through SettingsStore directly, so tests can plant values that
 * bypass AppSettings and check exactly what a save wrote.
 */
#include "core/AppSettings.h"
#include "core/RecentProjects.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace razo;

using razo::SettingsStore;

namespace {

// Every test gets its own empty per-user settings folder.
class SettingsTest : public ::testing::Test {
protected:
    // Saves the current value first so TearDown can put it back after the test.
    void SetUp() override
    {
        m_saved = qgetenv("XDG_CONFIG_HOME");
        // QFile::encodeName turns the folder path into the local 8-bit form that the environment
        // takes.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", m_saved);
        // An empty function removes the hook; some tests install lambdas that capture a local
        // counter by reference, which must not outlive the test.
        setRecentMenuHook({});
    }
    // A new SettingsStore is built for each write and each read, so the helpers keep no state
    // between calls.
    void store(const char* section, const char* key, const QString& value)
    {
        SettingsStore s;
        s.writeString(section, key, value);
    }
    QString stored(const char* section, const char* key) { return SettingsStore().readString(section, key); }
    // readRecent appends to the list it is given, so starting from an empty list yields only the
    // stored entries.
    static QStringList recent()
    {
        QStringList list;
        readRecent(list);
        return list;
    }
    // The ten raw values, empty ones included.
    QStringList mruValues()
    {
        // Reads the raw slots directly, so empty slots show up as empty strings instead of being
        // skipped as readRecent skips them.
        QStringList values;
        // The key is padded to two digits: i = 5 gives "ProjectPath05" and i = 10 gives
        // "ProjectPath10".
        for (int i = 1; i <= 10; ++i)
            values << stored("Settings\\MRU",
                             QStringLiteral("ProjectPath%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1());
        return values;
    }

    // Created with the fixture and removed with it; its path serves as the config home for one
    // test.
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

} // namespace

// With nothing stored, every field takes its default and the no-files alert reads as switched on.
TEST_F(SettingsTest, EmptyStoreGivesDefaults)
{
    loadSettings();
    const AppSettings& s = appSettings();
    EXPECT_EQ("192.168.0.10", s.host);
    EXPECT_EQ("admin", s.login);
    EXPECT_EQ("qorvabel", s.password);
    EXPECT_EQ(21, s.port);
    EXPECT_EQ(1, s.publishMethod);
    EXPECT_EQ(0, s.diskSize);
    EXPECT_EQ(1, s.useIpFromProject);
    EXPECT_EQ(1, s.closeLogWindow);
    EXPECT_EQ(1, s.showWelcomeWindow);
    EXPECT_EQ(1, s.useInternalEditor);
    EXPECT_EQ("", s.externalEditor);
    EXPECT_EQ("", s.lastOpenedDir);
    EXPECT_EQ(0, s.comPort);
    EXPECT_EQ(0, s.enableLogging);
    EXPECT_EQ(10, s.interpacketDelay);
    EXPECT_EQ(1, s.targetBoard);
    EXPECT_TRUE(readNoFilesAlert());
}

// Board and method are stored as raw strings and then reloaded. In the table, board 0 forces
// method 0; board 1 keeps 1 and 2 but turns 0, 3 and non-numbers into 1; board 7 keeps 2; a
// non-numeric board with method 0 gives 1.
TEST_F(SettingsTest, LoadNormalisesMethodByBoardAndCutsLogin)
{
    struct Case {
        const char* board;
        const char* method;
        int expected;
    };
    const Case cases[] = {
        {"0", "2", 0}, {"0", "1", 0}, {"1", "0", 1}, {"1", "3", 1},
        {"1", "2", 2}, {"1", "x", 1}, {"7", "2", 2}, {"x", "0", 1},
    };
    for (const Case& c : cases) {
        store("Settings", "TargetBoard", c.board);
        store("Settings", "PublishMethod", c.method);
        loadSettings();
        EXPECT_EQ(c.expected, appSettings().publishMethod) << "board " << c.board << " method " << c.method;
    }
    // A 20-character login is cut to its first 15 characters, a non-numeric port falls back to 21,
    // and a delay of 99 is kept as stored.
    store("Settings\\FTP", "Login", "abcdefghijklmnopqrst");
    store("Settings\\FTP", "Password", "secret");
    store("Settings\\FTP", "Port", "twenty-one");
    store("Settings", "InterpacketDelay", "99");
    loadSettings();
    EXPECT_EQ("abcdefghijklmno", appSettings().login);
    EXPECT_EQ("secret", appSettings().password);
    EXPECT_EQ(21, appSettings().port);
    EXPECT_EQ(99, appSettings().interpacketDelay) << "not checked beyond normalisation";
}

// ASSERT_FALSE expects saveSettings to return false when the save goes through. Login and password
// are cut to 15 characters in the record and in the store. The count is in characters, not bytes:
// "pässwörd-with-m" keeps both umlauts.
TEST_F(SettingsTest, SaveWritesEveryFieldCutAndPrivate)
{
    loadSettings();
    AppSettings& s = appSettings();
    s.login = "0123456789abcdefXYZ";
    s.password = QString::fromUtf8("pässwörd-with-more-than-15");
    s.comPort = 3;
    s.lastOpenedDir = "/home/u/My Project, v2";
    s.targetBoard = 0;
    s.publishMethod = 0;
    s.enableLogging = 1;
    ASSERT_FALSE(saveSettings(s));
    EXPECT_EQ("0123456789abcde", s.login) << "the record itself is cut too";

    EXPECT_EQ("0123456789abcde", stored("Settings\\FTP", "Login"));
    EXPECT_EQ(QString::fromUtf8("pässwörd-with-m"), stored("Settings\\FTP", "Password"));
    EXPECT_EQ("3", stored("Settings", "COMPort"));
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so 0600 means owner
    // read and write and nothing else.
    struct stat info {};
    ::stat(QFile::encodeName(SettingsStore::defaultFileName()).constData(), &info);
    EXPECT_EQ(0600u, info.st_mode & 07777);

    const AppSettings saved = s;
    // Resetting the global record first means the comparison can only pass if loadSettings refills
    // every field from the file.
    s = AppSettings();
    loadSettings();
    EXPECT_EQ(describeSettings(saved), describeSettings(appSettings()));
}

// The hook fires once for each addRecent. After 11 adds the list runs newest first, /p/11 down to
// /p/2, and is capped at ten.
TEST_F(SettingsTest, RecentListMovesToFrontAndDropsEleventh)
{
    int rebuilt = 0;
    setRecentMenuHook([&rebuilt] { ++rebuilt; });
    for (int i = 1; i <= 11; ++i)
        addRecent(QStringLiteral("/p/%1").arg(i));
    EXPECT_EQ(11, rebuilt);
    QStringList expected;
    for (int i = 11; i >= 2; --i)
        expected << QStringLiteral("/p/%1").arg(i);
    EXPECT_EQ(expected, recent()) << "the oldest, /p/1, dropped off";

    // Adding an entry that is already listed moves it to the front and leaves the size unchanged.
    addRecent("/p/9"); // the third entry
    EXPECT_EQ(QStringList({"/p/9", "/p/11", "/p/10", "/p/8", "/p/7"}), recent().mid(0, 5));
    EXPECT_EQ(10, recent().size());

    // Matching ignores case. /P/10 takes the place of /p/10 and keeps the new spelling.
    addRecent("/P/10"); // the same folder in another spelling
    EXPECT_EQ(QStringList({"/P/10", "/p/9", "/p/11", "/p/8"}), recent().mid(0, 4));
    EXPECT_EQ(10, recent().size());
}

// Removal also matches without case and fires the hook once. The remaining entries are rewritten
// from ProjectPath01 onward, and every slot after them is left empty.
TEST_F(SettingsTest, RemoveRecentCompactsAndPads)
{
    for (const char* folder : {"/c", "/b", "/a"})
        addRecent(folder);
    int rebuilt = 0;
    setRecentMenuHook([&rebuilt] { ++rebuilt; });
    removeRecent("/B");
    EXPECT_EQ(1, rebuilt);
    EXPECT_EQ(QStringList({"/a", "/c"}), recent());
    QStringList values = mruValues();
    EXPECT_EQ(QStringList({"/a", "/c", "", "", "", "", "", "", "", ""}), values);

    // Gaps left by hand are skipped when read, and the list appends.
    store("Settings\\MRU", "ProjectPath05", "/e");
    // Planting /e in slot 05, after two empty slots, shows that readRecent skips empty slots and
    // keeps reading instead of stopping at the first one.
    QStringList list{"already"};
    readRecent(list);
    EXPECT_EQ(QStringList({"already", "/a", "/c", "/e"}), list);
}

// Twelve destinations are capped at ten. /D/5 replaces /d/5 without regard to case and moves to
// the front, so /d/12 becomes second and is stored as DestPath02. Destinations are kept apart from
// recent projects.
TEST_F(SettingsTest, DestinationHistoryAndNoFilesAlert)
{
    for (int i = 1; i <= 12; ++i)
        addDestination(QStringLiteral("/d/%1").arg(i));
    addDestination("/D/5");
    QStringList list;
    readDestinations(list);
    ASSERT_EQ(10, list.size());
    EXPECT_EQ("/D/5", list.first());
    EXPECT_EQ("/d/12", list.at(1));
    EXPECT_FALSE(list.contains("/d/5"));
    EXPECT_EQ("/d/12", stored("Settings", "DestPath02"));
    EXPECT_TRUE(recent().isEmpty()) << "separate from the recent projects";

    // Turning the flag off stores it as the string "0".
    writeNoFilesAlert(false);
    EXPECT_FALSE(readNoFilesAlert());
    EXPECT_EQ("0", stored("Settings", "NoFilesAlert"));
    writeNoFilesAlert(true);
    EXPECT_TRUE(readNoFilesAlert());
}
