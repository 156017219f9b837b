/*
 * Tests the colour logging calls, which append HTML lines to RazozirazLog.html in the folder given
 * to ActivityLog::instance(). The fixture points the log at a fresh temporary folder and turns
 * appSettings().enableLogging on; TearDown turns it off again and clears the folder. Each line is
 * expected as a font tag in the colour, a date-and-time stamp, " : ", the formatted text,
 * "</font></br>" and CR LF. Tests read the file back and match its lines against patterns that
 * linePattern builds.
 */
#include "core/ActivityLog.h"

#include "core/AppSettings.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace razo;

namespace {

// Four-digit year, two-digit fields joined by slashes, a space and colons, then the " : " that
// comes before the text.
const QString kStamp = QStringLiteral(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d : )");

class ActivityLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ActivityLog::instance().setFolder(m_dir.path());
        appSettings().enableLogging = 1;
    }
    void TearDown() override
    {
        appSettings().enableLogging = 0;
        ActivityLog::instance().setFolder(QString());
    }
    QString logPath() const { return m_dir.filePath("RazozirazLog.html"); }
    QByteArray contents() const
    {
        QFile file(logPath());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // The lines of the file, each still ending with "\r\n".
    QStringList lines() const
    {
        // Splitting on LF leaves the CR that ends each line; LF is added back so patterns can
        // demand the whole CR LF ending.
        QStringList out = QString::fromUtf8(contents()).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
        for (QString& line : out)
            line += QLatin1Char('\n');
        return out;
    }
    static QRegularExpression linePattern(const char* colour, const QString& text)
    {
        // The text is escaped, so characters such as '<', '%' or '.' match literally.
        return QRegularExpression(QStringLiteral("^<font color=\"%1\">%2%3</font></br>\r\n$")
                                      .arg(QLatin1String(colour), kStamp, QRegularExpression::escape(text)));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ActivityLogTest, EachColourWritesOneLineWithStampAndCrLf)
{
    EXPECT_TRUE(logBlack("%s", "</ br></ br>"));
    EXPECT_TRUE(logGreen("%s started at %s", "Tarvimax Razoziraz", "18/11/2010 - 14:05:09"));
    EXPECT_TRUE(logRed("Loader error %d", -5));
    EXPECT_TRUE(logGray("Sending ID_THREAD_END"));
    const QStringList l = lines();
    ASSERT_EQ(4, l.size());
    EXPECT_TRUE(linePattern("black", "</ br></ br>").match(l[0]).hasMatch()) << l[0].toStdString();
    EXPECT_TRUE(linePattern("green", "Tarvimax Razoziraz started at 18/11/2010 - 14:05:09").match(l[1]).hasMatch());
    EXPECT_TRUE(linePattern("red", "Loader error -5").match(l[2]).hasMatch());
    EXPECT_TRUE(linePattern("gray", "Sending ID_THREAD_END").match(l[3]).hasMatch());
}

TEST_F(ActivityLogTest, PerCentInArgumentAndLineFeedsInText)
{
    // The argument's '%' and format codes are written as plain text, not formatted again; a line
    // feed inside the text becomes CR LF.
    logBlack("Uploading %s", "100%.htm %s %d");
    logBlack("two\nlines");
    const QByteArray data = contents();
    EXPECT_TRUE(data.contains(" : Uploading 100%.htm %s %d</font></br>\r\n"));
    EXPECT_TRUE(data.contains(" : two\r\nlines</font></br>\r\n"));
}

TEST_F(ActivityLogTest, TooLongOrEmptyResultWritesFormatItself)
{
    // A 1023-character result is written; the 1026-character result and the empty one are each
    // replaced by "Message too long: " and the format string.
    const std::string fits(1023, 'a');
    const std::string tooLong(1024, 'b');
    logBlack("%s", fits.c_str());
    logBlack("<%s>", tooLong.c_str());
    logBlack("%s", "");
    const QStringList l = lines();
    ASSERT_EQ(3, l.size());
    EXPECT_TRUE(linePattern("black", QString::fromStdString(fits)).match(l[0]).hasMatch());
    EXPECT_TRUE(linePattern("black", "Message too long: <%s>").match(l[1]).hasMatch()) << l[1].toStdString();
    EXPECT_TRUE(linePattern("black", "Message too long: %s").match(l[2]).hasMatch());
}

TEST_F(ActivityLogTest, OffOrWithoutFormatWritesNothing)
{
    // With logging on, a null or empty format writes nothing and returns false; with logging off,
    // the calls return true and no file is created.
    EXPECT_FALSE(logRed(nullptr));
    const char* empty = "";
    EXPECT_FALSE(logGray(empty, 0));
    QFile::remove(logPath());

    appSettings().enableLogging = 0;
    EXPECT_TRUE(logBlack("hidden %d", 1));
    EXPECT_TRUE(logBlack(nullptr));
    EXPECT_FALSE(QFile::exists(logPath()));
}

TEST_F(ActivityLogTest, AppendsAcrossRunsAndRecreatesDeletedFile)
{
    QFile old(logPath());
    old.open(QIODevice::WriteOnly);
    old.write("earlier run\r\n");
    old.close();
    // Lines are appended, so the earlier run's text stays first; a deleted file is created again
    // by the next line.
    logBlack("second run");
    EXPECT_TRUE(contents().startsWith("earlier run\r\n<font color=\"black\">"));

    QFile::remove(logPath());
    logBlack("after delete");
    ASSERT_EQ(1, lines().size());

    ActivityLog::instance().setFolder(m_dir.filePath("no/such/folder"));
    EXPECT_TRUE(logBlack("lost")) << "a log that cannot be opened loses the line silently";
}

TEST_F(ActivityLogTest, TwoThreadsNeverInterleaveInsideALine)
{
    const std::string a(600, 'A');
    const std::string b(700, 'B');
    auto writer = [](const std::string& text) {
        for (int i = 0; i < 300; ++i)
            logGray("%s", text.c_str());
    };
    std::thread first(writer, a);
    std::thread second(writer, b);
    first.join();
    second.join();
    const QStringList l = lines();
    // 300 lines from each thread, 600 in all; since every line must match one whole pattern, no
    // line is split or mixed with the other thread's.
    ASSERT_EQ(600, l.size());
    const QRegularExpression lineA = linePattern("gray", QString::fromStdString(a));
    const QRegularExpression lineB = linePattern("gray", QString::fromStdString(b));
    int countA = 0;
    for (const QString& line : l) {
        const bool isA = lineA.match(line).hasMatch();
        ASSERT_TRUE(isA || lineB.match(line).hasMatch()) << line.left(80).toStdString();
        countA += isA;
    }
    EXPECT_EQ(300, countA);
}

TEST(ActivityLogPath, DefaultsToProgramFolder)
{
    // When no folder is set, or the empty one TearDown leaves, the log path ends in the program
    // folder, here tests/bin.
    EXPECT_TRUE(QString::fromStdString(ActivityLog::instance().path()).endsWith("/tests/bin/RazozirazLog.html"));
}

// The switch is flipped on the user-interface thread while workers log;
// every line that gets written is whole. (A race detector build sees the
// unsynchronised read this guards against.)
TEST_F(ActivityLogTest, SwitchChangedWhileAWorkerLogs)
{
    std::atomic<bool> done = false;
    std::thread worker([&done] {
        for (int i = 0; i < 400; ++i)
            logGray("worker %d", i);
        done = true;
    });
    // The main thread switches logging on and off until the worker ends, so lines may be skipped
    // but none may be cut.
    for (int flip = 0; !done; ++flip)
        appSettings().enableLogging = flip % 2;
    worker.join();
    const QRegularExpression pattern(
        QStringLiteral("^<font color=\"gray\">%1worker \\d+</font></br>\r\n$").arg(kStamp));
    const QStringList l = lines();
    // At most the 400 lines the worker tried to write.
    EXPECT_LE(l.size(), 400);
    for (const QString& line : l)
        ASSERT_TRUE(pattern.match(line).hasMatch()) << line.toStdString();
}
