// CheckForUpdate and DownloadUpdate against a web server on loopback.
#include "tests/update/TestWebServer.h"
#include "tests/update/UpdateTestSupport.h"
#include "update/NetworkState.h"
#include "update/UpdateCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace razo;

namespace {

// An unreadable or missing file reads as empty, which is how the size check in the no-length test
// counts a file that was never saved.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files in the folder, the hidden temporary ones included.
QStringList filesIn(const QString& folder)
{
    // Dirs is included as well, so a directory created in the folder counts. Hidden shows
    // dot-named partial files, and sorting by name makes the list comparisons independent of the
    // order on disk.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

class UpdateAgentTest : public ::testing::Test {
protected:
    // The server is started when the fixture is constructed; a server that failed to start stops
    // the test here, with the reason given.
    void SetUp() override { ASSERT_TRUE(m_server.failure().isEmpty()) << m_server.failure().toStdString(); }

    // This serves the description as update.cfg and replaces the previous agent with a new one
    // pointed at it. The later DownloadUpdate calls use m_agent, so they act on the last
    // description checked.
    int check(const QByteArray& description)
    {
        m_server.put(QStringLiteral("update.cfg"), description);
        m_agent = std::make_unique<UpdateAgent>(agentOptions(m_server.url(QStringLiteral("update.cfg"))));
        return m_agent->CheckForUpdate();
    }

    // Declared first, so the server is started before the agent exists and is killed only after
    // the agent is gone.
    TestWebServer m_server;
    QTemporaryDir m_folder;
    std::unique_ptr<UpdateAgent> m_agent;
};

} // namespace

TEST_F(UpdateAgentTest, CheckCodes)
{
    EXPECT_EQ(check(describe("3.04.09", m_server.url("setup.exe"))), check_code::kNewer);
    EXPECT_EQ(m_agent->remoteVersion(), "3.04.09");
    EXPECT_EQ(m_agent->downloadUrl(), m_server.url("setup.exe"));
    EXPECT_EQ(check(describe("10.00.00", m_server.url("setup.exe"))), check_code::kNotNewer);
    // A bare line feed cuts "3.04.09" to "3.04.0", which is not newer.
    EXPECT_EQ(check("3.04.09\nhttp://h/setup.exe\n"), check_code::kNotNewer);
    EXPECT_EQ(m_agent->remoteVersion(), "3.04.0");
    // A single line, with no second line for the URL, is malformed.
    EXPECT_EQ(check("3.05.00\r\n"), check_code::kMalformed);
    // The third field, "abc", sits where the other tests put a digest from sha256Of, and it makes
    // the description malformed.
    EXPECT_EQ(check(describe("4", "http://h/s", "abc")), check_code::kMalformed);
    // An empty file gives kNothingRead, which is apart from a missing file's kNotOpened below.
    EXPECT_EQ(check(""), check_code::kNothingRead);

    UpdateAgent missing(agentOptions(m_server.url("none.cfg")));
    EXPECT_EQ(missing.CheckForUpdate(), check_code::kNotOpened);
    UpdateAgent notUrl(agentOptions(QStringLiteral("not a url")));
    EXPECT_EQ(notUrl.CheckForUpdate(), check_code::kNotOpened);

    UpdateAgentOptions offline = agentOptions(m_server.url("update.cfg"));
    // With no connection reported, the check returns kNoConnection.
    offline.isConnected = [](const QString&) { return false; };
    EXPECT_EQ(UpdateAgent(offline).CheckForUpdate(), check_code::kNoConnection);
}

TEST_F(UpdateAgentTest, OnlyTheFirst4096BytesAreRead)
{
    // The two lines fit within the first 4096 bytes, so the 10000 bytes of padding after them do
    // not matter.
    QByteArray text = "4\r\nhttp://h/a\r\n";
    text += QByteArray(10000, '#');
    EXPECT_EQ(check(text), check_code::kNewer);
    // Line 2 lies beyond what is read.
    EXPECT_EQ(check(QByteArray(5000, '4') + "\r\nhttp://h/a\r\n"), check_code::kMalformed);
}

TEST(NetworkState, LoopbackHostsAreAlwaysConnected)
{
    // Any address starting with 127 counts as loopback, not only 127.0.0.1.
    for (const char* url :
         {"http://127.0.0.1:8000/u.cfg", "https://localhost/u.cfg", "http://[::1]/u.cfg", "http://127.3.2.1/"})
        EXPECT_TRUE(isLocalHost(QString::fromLatin1(url))) << url;
    for (const char* url : {"https://www.harkel.example/u.cfg", "http://128.0.0.1/", "http://10.0.0.1/"})
        EXPECT_FALSE(isLocalHost(QString::fromLatin1(url))) << url;
    EXPECT_TRUE(isConnectedFor(QStringLiteral("http://127.0.0.1/update.cfg")));
}

TEST_F(UpdateAgentTest, DownloadReplacesAnOlderFileOfTheSameName)
{
    // The installer is 14 + 20000 bytes.
    const QByteArray installer = QByteArray("new installer ") + QByteArray(20000, 'n');
    m_server.put(QStringLiteral("setup.exe"), installer);
    ASSERT_EQ(check(describe("3.05.00", m_server.url("setup.exe"), sha256Of(installer))), check_code::kNewer);
    QFile older(m_folder.filePath(QStringLiteral("setup.exe")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("old");
    older.close();

    EXPECT_EQ(m_agent->DownloadUpdate(m_folder.path()), download_code::kSaved);
    EXPECT_EQ(m_agent->installerPath(), m_folder.filePath(QStringLiteral("setup.exe")));
    EXPECT_EQ(readFile(m_agent->installerPath()), installer);
    // Whoever could change the installer on plain HTTP could change its digest.
    EXPECT_FALSE(m_agent->installerVerified());
    // Only the new file is left: no hidden temporary file remains after the replacement.
    EXPECT_EQ(filesIn(m_folder.path()), QStringList{QStringLiteral("setup.exe")});
}

TEST_F(UpdateAgentTest, DownloadFailuresLeaveNothingBehind)
{
    const QByteArray installer("installer");
    m_server.put(QStringLiteral("setup.exe"), installer);
    m_server.put(QStringLiteral("keep.exe"), installer);
    // Served, so that only the name can stop them.
    m_server.put(QStringLiteral(".bashrc"), installer);
    m_server.put(QStringLiteral("set up.exe"), installer);
    // The name has 129 characters, one more than the 128 that the saved-name test accepts.
    m_server.put(QString(129, u'a'), installer);
    const QString folder = m_folder.path();
    // This directory and keep.exe make up the folder's expected contents after every failing case.
    QDir(folder).mkdir(QStringLiteral("dir.exe"));
    QFile older(m_folder.filePath(QStringLiteral("keep.exe")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();

    struct Case {
        const char* name;
        QByteArray description;
        QString folder;
        int code;
    };
    // none.exe, huge and nolength are never put into the folder, so the answers for huge here and
    // nolength below come from the server script itself. Port 1 has no listener, so that download
    // cannot be opened. keep.exe is fetched against the digest of "other". The percent-encoded
    // slash in "set%2Fup.exe" is refused as an unsafe name.
    const Case cases[] = {
        {"missing file", describe("4", m_server.url("none.exe")), folder, download_code::kNotOpened},
        {"nothing listens", describe("4", "http://127.0.0.1:1/setup.exe"), folder, download_code::kNotOpened},
        {"not http", describe("4", "file:///etc/hostname"), folder, download_code::kNotOpened},
        {"no such folder", describe("4", m_server.url("setup.exe")), folder + "/absent",
         download_code::kBadFolderOrUrl},
        {"empty folder name", describe("4", m_server.url("setup.exe")), QString(), download_code::kBadFolderOrUrl},
        {"no slash", describe("4", "setup.exe"), folder, download_code::kBadFolderOrUrl},
        {"no file name", describe("4", m_server.url("")), folder, download_code::kBadFolderOrUrl},
        {"over 512 MB", describe("4", m_server.url("huge")), folder, download_code::kTooLarge},
        {"wrong digest", describe("4", m_server.url("keep.exe"), sha256Of("other")), folder,
         download_code::kDigestMismatch},
        // The name comes from the server: nothing outside a plain, visible name is saved.
        {"escape in the name", describe("4", m_server.url("set\x1b]0;x\x07up.exe")), folder,
         download_code::kUnsafeName},
        {"hidden name", describe("4", m_server.url(".bashrc")), folder, download_code::kUnsafeName},
        {"space in the name", describe("4", m_server.url("set up.exe")), folder, download_code::kUnsafeName},
        {"escaped name", describe("4", m_server.url("set%2Fup.exe")), folder, download_code::kUnsafeName},
        {"name too long", describe("4", m_server.url(QString(129, u'a'))), folder, download_code::kUnsafeName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case first gets a fresh agent whose check succeeds, so each failure comes from
        // DownloadUpdate alone.
        ASSERT_EQ(check(c.description), check_code::kNewer);
        EXPECT_EQ(m_agent->DownloadUpdate(c.folder), c.code) << m_agent->failureDetail().toStdString();
        EXPECT_TRUE(m_agent->installerPath().isEmpty());
        // Only the two entries made before the loop remain: no partial or hidden file is left, and
        // keep.exe is not replaced.
        EXPECT_EQ(filesIn(folder), (QStringList{QStringLiteral("dir.exe"), QStringLiteral("keep.exe")}));
    }
    // A mismatching download does not replace the file that was there.
    EXPECT_EQ(readFile(m_folder.filePath(QStringLiteral("keep.exe"))), "older");
}

TEST_F(UpdateAgentTest, NamesOfTheSafeSetUpToTheLimitAreSaved)
{
    // The prefix has 19 characters; 109 x's bring the name to exactly 128. Underscore, dot, plus
    // and hyphen pass as safe characters.
    const QString name = QStringLiteral("Razo_3.05+deb-1.run") + QString(128 - 19, u'x');
    ASSERT_EQ(name.size(), 128);
    m_server.put(name, "installer");
    ASSERT_EQ(check(describe("4", m_server.url(name))), check_code::kNewer);
    EXPECT_EQ(m_agent->DownloadUpdate(m_folder.path()), download_code::kSaved)
        << m_agent->failureDetail().toStdString();
    EXPECT_EQ(filesIn(m_folder.path()), QStringList{name});
}

TEST_F(UpdateAgentTest, ASizeLimitWithoutContentLengthIsCountedAsTheDataComes)
{
    m_server.put(QStringLiteral("update.cfg"), describe("4", m_server.url("nolength")));
    // The served file is 10000 bytes. A limit of 9999 is passed while the data is still arriving
    // and nothing is kept, while a limit of exactly 10000 still saves the file, so the limit is
    // inclusive.
    for (const std::uint64_t limit : {std::uint64_t(9999), std::uint64_t(10000)}) {
        SCOPED_TRACE(limit);
        UpdateAgentOptions options = agentOptions(m_server.url("update.cfg"));
        options.maxInstallerBytes = limit;
        UpdateAgent agent(options);
        ASSERT_EQ(agent.CheckForUpdate(), check_code::kNewer);
        const bool fits = limit >= 10000;
        EXPECT_EQ(agent.DownloadUpdate(m_folder.path()), fits ? download_code::kSaved : download_code::kTooLarge);
        EXPECT_EQ(filesIn(m_folder.path()), fits ? QStringList{QStringLiteral("nolength")} : QStringList());
        EXPECT_EQ(readFile(m_folder.filePath(QStringLiteral("nolength"))).size(), fits ? 10000 : 0);
    }
}

TEST_F(UpdateAgentTest, AFileNamedLikeTheInstallerFolderCannotBeWritten)
{
    const QByteArray installer("installer");
    m_server.put(QStringLiteral("setup.exe"), installer);
    // A directory takes the installer's name, so writing the file fails with kWriteFailed. The
    // directory is left as the only entry and no temporary file stays behind.
    QDir(m_folder.path()).mkdir(QStringLiteral("setup.exe"));
    ASSERT_EQ(check(describe("4", m_server.url("setup.exe"))), check_code::kNewer);
    EXPECT_EQ(m_agent->DownloadUpdate(m_folder.path()), download_code::kWriteFailed);
    EXPECT_FALSE(m_agent->failureDetail().isEmpty());
    EXPECT_EQ(filesIn(m_folder.path()), QStringList{QStringLiteral("setup.exe")});
}

TEST_F(UpdateAgentTest, PlainHttpWithoutDigestIsSavedButNotVerified)
{
    m_server.put(QStringLiteral("setup.exe"), "installer");
    // Without a digest, the download over plain HTTP is saved but not marked verified.
    ASSERT_EQ(check(describe("4", m_server.url("setup.exe"))), check_code::kNewer);
    EXPECT_EQ(m_agent->DownloadUpdate(m_folder.path()), download_code::kSaved);
    EXPECT_FALSE(m_agent->installerVerified());
    EXPECT_EQ(readFile(m_agent->installerPath()), "installer");
}

TEST(UpdateAgentHttps, VerifiedOnlyWhenTheDescriptionCameOverVerifiedHttps)
{
    TestWebServer secure(TestWebServer::Scheme::Https);
    ASSERT_TRUE(secure.failure().isEmpty()) << secure.failure().toStdString();
    TestWebServer plain;
    ASSERT_TRUE(plain.failure().isEmpty()) << plain.failure().toStdString();
    QTemporaryDir folder;
    const QByteArray installer("secure installer");
    secure.put(QStringLiteral("setup.exe"), installer);
    plain.put(QStringLiteral("setup.exe"), installer);
    const QString redirectToPlain = secure.url("redirect?to=" + plain.url("setup.exe"));
    const QByteArray digest = sha256Of(installer);

    struct Case {
        const char* name;
        TestWebServer* descriptionServer;
        QString installerUrl;
        QByteArray sha256;
        QString caFile;
        int checkCode;
        int downloadCode;
        bool verified;
    };
    // The installer counts as verified only when the description came over HTTPS checked against
    // the given certificate, and either the installer also came over HTTPS or the digest matched.
    // A redirect from HTTPS to HTTP is not followed. Without caFile, the self-signed certificate
    // is not trusted and the check itself fails, so that case's download code of 0 is never used.
    const Case cases[] = {
        {"https throughout",
         &secure,
         secure.url("setup.exe"),
         {},
         secure.caFile(),
         check_code::kNewer,
         download_code::kSaved,
         true},
        {"installer over http",
         &secure,
         plain.url("setup.exe"),
         {},
         secure.caFile(),
         check_code::kNewer,
         download_code::kSaved,
         false},
        {"installer over http, digest", &secure, plain.url("setup.exe"), digest, secure.caFile(), check_code::kNewer,
         download_code::kSaved, true},
        {"description over http, digest", &plain, plain.url("setup.exe"), digest, secure.caFile(), check_code::kNewer,
         download_code::kSaved, false},
        {"description over http, installer https",
         &plain,
         secure.url("setup.exe"),
         {},
         secure.caFile(),
         check_code::kNewer,
         download_code::kSaved,
         false},
        {"redirect to http",
         &secure,
         redirectToPlain,
         {},
         secure.caFile(),
         check_code::kNewer,
         download_code::kNotOpened,
         false},
        {"untrusted certificate", &secure, secure.url("setup.exe"), {}, QString(), check_code::kNotOpened, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.descriptionServer->put(QStringLiteral("update.cfg"), describe("4", c.installerUrl, c.sha256));
        // The second argument passes the certificate to trust; an empty one is used by the
        // untrusted-certificate case.
        UpdateAgent agent(agentOptions(c.descriptionServer->url("update.cfg"), c.caFile));
        ASSERT_EQ(agent.CheckForUpdate(), c.checkCode) << agent.failureDetail().toStdString();
        // A failed check leaves nothing to download, so those cases stop after the check.
        if (c.checkCode != check_code::kNewer)
            continue;
        EXPECT_EQ(agent.DownloadUpdate(folder.path()), c.downloadCode) << agent.failureDetail().toStdString();
        EXPECT_EQ(agent.installerVerified(), c.verified);
    }
}
