// razoziraz-cli update, with RAZOZIRAZ_UPDATE_URL naming a local server.
#include "tests/update/TestWebServer.h"
#include "tests/update/UpdateTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Result of one CLI invocation. exitCode stays -1 when the process timed out or did not exit
// normally, so a crash never matches a real exit code.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built razoziraz-cli binary against an HTTPS test server. Each test gets its own server
// and its own temporary folder.
class UpdateCliTest : public ::testing::Test {
protected:
    // A server that could not start reports why through failure(). Stopping here keeps later
    // expectations from blaming the CLI for a missing server.
    void SetUp() override { ASSERT_TRUE(m_server.failure().isEmpty()) << m_server.failure().toStdString(); }

    // Starts the process without waiting, so a caller can signal it while it runs. The description
    // URL always points at update.cfg on this server and goes in through RAZOZIRAZ_UPDATE_URL, set
    // in a copy of the system environment.
    void start(QProcess& process, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RAZOZIRAZ_UPDATE_URL"), m_server.url(QStringLiteral("update.cfg")));
        process.setProcessEnvironment(env);
        // --ca-file comes after the caller's arguments, so every invocation trusts the test
        // server's certificate.
        process.start(QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"),
                      QStringList{QStringLiteral("update")} + args +
                          QStringList{QStringLiteral("--ca-file"), m_server.caFile()});
    }
    CliRun run(const QStringList& args)
    {
        QProcess process;
        start(process, args);
        return finish(process);
    }
    // Waits up to 60 s. On timeout it kills the process, allows 5 s more, records a failure and
    // returns the default result: exit code -1 and empty output.
    CliRun finish(QProcess& process)
    {
        CliRun result;
        // The state check means a process that has already ended is still read, not treated as
        // hung.
        if (!process.waitForFinished(60000) && process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
            ADD_FAILURE() << "razoziraz-cli did not finish";
            return result;
        }
        // A crash or kill maps to -1, because exitCode() means nothing after an abnormal exit.
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        // Both channels are read only after exit, so they hold everything the process wrote.
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.err = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    TestWebServer m_server{TestWebServer::Scheme::Https};
    QTemporaryDir m_folder;
};

} // namespace

// Covers each verdict in turn. A newer release prints version and URL with exit 0, an older one
// says up to date with exit 0, a malformed description exits 1, and usage errors exit 2.
TEST_F(UpdateCliTest, CheckPrintsTheVerdict)
{
    const QString installer = m_server.url(QStringLiteral("setup.exe"));
    m_server.put(QStringLiteral("update.cfg"), describe("3.10.00", installer));
    CliRun result = run({QStringLiteral("check")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("newer release 3.10.00: %1\n").arg(installer));

    m_server.put(QStringLiteral("update.cfg"), describe("10.00.00", installer));
    result = run({QStringLiteral("check")});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, QStringLiteral("up to date (the newest release is 10.00.00)\n"));

    // A lone version line with no URL line counts as malformed.
    m_server.put(QStringLiteral("update.cfg"), "3.10.00\r\n");
    result = run({QStringLiteral("check")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("malformed"))) << result.err.toStdString();

    // An extra argument after check and an unknown subcommand are both usage errors.
    EXPECT_EQ(run({QStringLiteral("check"), QStringLiteral("extra")}).exitCode, 2);
    EXPECT_EQ(run({QStringLiteral("fetch")}).exitCode, 2);
}

TEST_F(UpdateCliTest, DownloadVerifiesAndRunsNothing)
{
    const QString marker = m_folder.filePath(QStringLiteral("ran"));
    // When run, the script creates the marker, so the marker's absence later shows that download
    // only saves the file.
    const QByteArray script = "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n";
    m_server.put(QStringLiteral("setup.sh"), script);
    const QString saved = m_folder.filePath(QStringLiteral("setup.sh"));

    // The digest matches the served bytes, so verification over HTTPS succeeds.
    m_server.put(QStringLiteral("update.cfg"),
                 describe("3.04.08", m_server.url(QStringLiteral("setup.sh")), sha256Of(script)));
    CliRun result = run({QStringLiteral("download"), m_folder.path()});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, saved + QLatin1Char('\n'));
    EXPECT_TRUE(QFile::exists(saved));

    // An installer over plain HTTP without a digest is kept, but the run fails.
    TestWebServer plain;
    plain.put(QStringLiteral("setup.sh"), script);
    // The description still comes over HTTPS. Only the installer URL points at the plain server,
    // and no digest is given.
    m_server.put(QStringLiteral("update.cfg"), describe("4", plain.url(QStringLiteral("setup.sh"))));
    result = run({QStringLiteral("download"), m_folder.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("could not be verified"))) << result.err.toStdString();
    // The file name is the same as in the first run. The marker check is what shows nothing was
    // executed.
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_FALSE(QFile::exists(marker));

    // A missing target folder is a run error (1). Omitting the folder is a usage error (2).
    result = run({QStringLiteral("download"), m_folder.filePath(QStringLiteral("absent"))});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(run({QStringLiteral("download")}).exitCode, 2);
}

// A hostile description: escape sequences in the version and the installer's
// name. Nothing of them reaches the terminal, and no file is saved.
TEST_F(UpdateCliTest, HostileDescriptionIsShownSafelyAndItsNameRefused)
{
    // Raw escape and bell characters go into the version, and an escape character goes into the
    // installer name in the URL path.
    const QByteArray version = "3.99\x1b[2J\x1b]0;owned\x07";
    const QString installer = m_server.url(QStringLiteral("set\x1b[1mup.exe"));
    m_server.put(QStringLiteral("update.cfg"), describe(version, installer));
    // Accepts only newline and ASCII space through tilde, so any control character fails.
    const auto printable = [](const QString& text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'\n' || (c >= u' ' && c <= u'~'); });
    };

    CliRun result = run({QStringLiteral("check")});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(printable(result.out)) << result.out.toStdString();
    // As expected here, each control character is shown as '?' and the printable rest is kept.
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("newer release 3.99?[2J?]0;owned?: ")))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("set?[1mup.exe\n"))) << result.out.toStdString();

    result = run({QStringLiteral("download"), m_folder.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(printable(result.out + result.err)) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("'set?[1mup.exe' is not a file name we save")))
        << result.err.toStdString();
    // The folder must stay empty, hidden entries included, so not even a temporary file may be
    // created for a refused name.
    EXPECT_TRUE(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// Ctrl+C or SIGTERM while the installer arrives leaves no partial file in
// the folder: the first request aborts the transfer, a second one ends the
// process at once.
TEST_F(UpdateCliTest, InterruptedDownloadLeavesNothingBehind)
{
    struct Row {
        const char* path;
        std::vector<int> sent;
    };
    // drip and stall are not put by the test; their behaviour comes from TestWebServer itself.
    const Row rows[] = {
        {"drip", {SIGINT}},
        {"drip", {SIGTERM}},
        // Idle: the transfer notices a stop only about once a second.
        {"stall", {SIGINT, SIGINT}},
    };
    for (const Row& row : rows) {
        // Labels each row, for example "drip x1" or "stall x2".
        SCOPED_TRACE(row.path + QStringLiteral(" x%1").arg(row.sent.size()).toStdString());
        m_server.put(QStringLiteral("update.cfg"), describe("3.10.00", m_server.url(QString::fromLatin1(row.path))));
        QProcess process;
        start(process, {QStringLiteral("download"), m_folder.path()});
        const QDir folder(m_folder.path());
        const QStringList partial = {QStringLiteral(".razoziraz-update-*")};
        QDeadlineTimer deadline(30000);
        // Polls every 20 ms for up to 30 s until a partial file exists with nonzero size. value(0)
        // yields an empty QFileInfo of size 0 when nothing matches, so the loop keeps waiting then
        // too.
        while (folder.entryInfoList(partial, QDir::Files | QDir::Hidden).value(0).size() == 0 && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_FALSE(deadline.hasExpired()) << "no data arrived";
        QString err;
        // After each signal, stderr is read until "interrupt again" appears or 10 s pass with no
        // output. This makes a second signal arrive only after the first one was handled.
        for (int signal : row.sent) {
            ::kill(pid_t(process.processId()), signal);
            process.setReadChannel(QProcess::StandardError);
            while (!err.contains(QStringLiteral("interrupt again")) && process.waitForReadyRead(10000))
                err += QString::fromLocal8Bit(process.readAllStandardError());
        }
        const CliRun result = finish(process);
        // Every row, the SIGTERM row included, must end with exit code 130.
        EXPECT_EQ(result.exitCode, 130) << (err + result.err).toStdString();
        // Neither the partial file nor a finished installer may remain.
        const QStringList left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}
