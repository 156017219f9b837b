// The publishing core without a board: the name and configuration checks,
// progress ranges, the progress state's rules, the report channel between
// threads and the loader callback's log lines.
#include "core/ActivityLog.h"
#include "core/AppSettings.h"
#include "core/OperationState.h"
#include "publish/PublishChecks.h"
#include "publish/serial/CallbackFunc.h"
#include "publish/serial/FormatImageRefusal.h"
#include "publish/serial/PartialWriteWatch.h"
#include "publish/worker/ProgressModel.h"
#include "publish/worker/ProgressRangeTable.h"
#include "publish/worker/TextMessageQueue.h"
#include "publish/worker/ThreadMessageChannel.h"
#include "publish/worker/ThreadMessageHandler.h"
#include "tests/project/ProjectTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace razo;

namespace {

// The activity log in a folder of its own, with logging on.
struct LogCapture {
    QTemporaryDir dir;
    LogCapture()
    {
        appSettings().enableLogging = 1;
        ActivityLog::instance().setFolder(dir.path());
    }
    ~LogCapture()
    {
        ActivityLog::instance().setFolder(QString());
        appSettings().enableLogging = 0;
    }
    QString text() const
    {
        QFile file(QString::fromStdString(ActivityLog::instance().path()));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }
    // Positions of `lines` in the log, in order; false when one is missing
    // or out of order.
    bool inOrder(const QStringList& lines) const
    {
        const QString all = text();
        qsizetype at = 0;
        for (const QString& line : lines) {
            at = all.indexOf(line, at);
            if (at < 0) {
                ADD_FAILURE() << "missing or out of order: " << line.toStdString();
                return false;
            }
            at += line.size();
        }
        return true;
    }
};

} // namespace

// The rows pin the short-name rule: letter case is not checked, so INDEX.HTM and abcdefgh both
// pass, while a name part of nine characters or an extension of four fails.
TEST(PublishChecks, ShortNames)
{
    const struct {
        const char* name;
        bool valid;
    } rows[] = {{"INDEX.HTM", true},
                {"a.b", true},
                {"ABCDEFGH.HTM", true},
                {"a.b.c", true},
                {"ABCDEFGHI.HTM", false},
                {"index.html", false},
                {"abcdefghi", false},
                {"abcdefgh", true},
                {"abcdefghijklm", false},
                {".htaccess", false},
                {"a.", true}};
    for (const auto& row : rows) {
        // A rejected name is appended to the existing message on a line of its own; a valid name
        // leaves the message exactly as it was.
        QString message = QStringLiteral("head\n");
        EXPECT_EQ(checkShortNames({QString::fromLatin1(row.name)}, message), row.valid) << row.name;
        EXPECT_EQ(message,
                  row.valid ? QStringLiteral("head\n") : QStringLiteral("head\n%1\n").arg(QLatin1String(row.name)))
            << row.name;
    }
    QString message;
    // Every name is checked rather than stopping at the first failure, so both bad names are
    // listed in input order and the valid one between them is not.
    EXPECT_FALSE(checkShortNames({"index.html", "ok.htm", "toolongname"}, message));
    EXPECT_EQ(message, "index.html\ntoolongname\n");
}

TEST(PublishChecks, ConfigurationFilesSelected)
{
    QString message;
    // Matching ignores case, so Config.TXT counts as config.txt, and with the flag false
    // config_ftp.txt is not required.
    EXPECT_TRUE(checkConfigFilesSelected({"Config.TXT", "config1.txt", "PASSWORD.txt", "a.htm"}, false, message));
    EXPECT_TRUE(message.isEmpty());
    // With the flag true config_ftp.txt becomes required; each missing name is listed in lower
    // case, in double quotes, one per line, before the question, whose paragraphs are split by
    // \r\n.
    EXPECT_FALSE(checkConfigFilesSelected({"Config.TXT", "config1.txt", "PASSWORD.txt"}, true, message));
    EXPECT_EQ(message, "Following files are not selected:\n\"config_ftp.txt\"\n"
                       "These files are required for web server's normal operation. You can create them by clicking "
                       "corresponding toolbar buttons.\r\n\r\nDo you want to continue without these files?");
    message.clear();
    // With only config1.txt selected, both config.txt and password.txt are missing and are listed
    // in that order.
    EXPECT_FALSE(checkConfigFilesSelected({"config1.txt"}, false, message));
    EXPECT_TRUE(message.startsWith("Following files are not selected:\n\"config.txt\"\n\"password.txt\"\nThese"));
}

TEST(ProgressRanges, FourFilesShareTheBar)
{
    LogCapture log;
    ProgressRangeTable table;
    EXPECT_EQ(table.map(50), 50); // empty: unchanged
    // A split for one file leaves the table empty, so a single upload maps progress straight
    // through as above.
    table.split(1);
    EXPECT_TRUE(table.isEmpty());
    table.split(4);
    // File 2 of 4 owns 25..50, so 50% maps to 25 + 50 * 25 / 100 = 37.5, truncated to 37.
    table.setCurrentFile(2);
    EXPECT_EQ(table.map(50), 37);
    // 0% of a file lands on its low bound.
    EXPECT_EQ(table.map(0), 25);
    table.setCurrentFile(4);
    // 100% of the last file reaches the bar's end.
    EXPECT_EQ(table.map(100), 100);
    // Each split into several files logs a header line and then one line per file with its bounds.
    EXPECT_TRUE(log.inOrder({"UploadThread uploading several files at once.", "ID: 1, Low: 0, High: 25",
                             "ID: 2, Low: 25, High: 50", "ID: 3, Low: 50, High: 75", "ID: 4, Low: 75, High: 100"}));
    // A new split replaces the old one; with three files, file 2 spans about 33.3..66.7 and its
    // 100% reads back as 66.
    table.split(3);
    table.setCurrentFile(2);
    EXPECT_EQ(table.map(100), 66); // single precision, truncated
}

TEST(ProgressModel, BarLinesAndButtons)
{
    LogCapture log;
    bool stored = false;
    ProgressModel model(false, [&stored](bool close) { stored = close; });
    model.setProgress(40);
    // A negative value is ignored and the last progress is kept.
    model.setProgress(-1);
    EXPECT_EQ(model.progress(), 40);
    // The test expects 99 to read back as a full bar.
    model.setProgress(99);
    EXPECT_EQ(model.progress(), 100);
    for (int i = 1; i <= 12; ++i)
        model.addStatusLine(QStringLiteral("line %1").arg(i));
    EXPECT_EQ(model.lines().size(), 11);
    EXPECT_EQ(model.lines().first(), "line 2");
    // A "File written" line is cut to "File written." in both the list and the log, and the path
    // after it stays out of the log.
    model.addStatusLine(QStringLiteral("File written under \\img\\a.gif"));
    EXPECT_EQ(model.lines().last(), "File written.");
    // statusText ends every line with \r\n, the last one included.
    EXPECT_TRUE(model.statusText().endsWith("File written.\r\n"));
    EXPECT_TRUE(log.inOrder({"line 1", "File written."}));
    EXPECT_FALSE(log.text().contains("a.gif"));
    model.addStatusLine(QString());
    EXPECT_EQ(model.lines().size(), 11);

    // Close requests are ignored while running: Escape leaves the dialog visible, and stop() only
    // raises the cancel flag.
    model.show();
    model.setRunning();
    model.requestClose(); // Escape while running
    EXPECT_TRUE(model.isVisible());
    model.stop();
    EXPECT_TRUE(model.cancelFlag());
    model.setFinished();
    model.requestClose();
    EXPECT_FALSE(model.isVisible());
    // Showing again clears the cancel flag and the status lines, so each run starts empty.
    model.show();
    EXPECT_FALSE(model.cancelFlag());
    EXPECT_TRUE(model.lines().isEmpty());

    // setCloseWhenFinished hands its value to the constructor's callback, here captured in stored;
    // setKeepOpen overrides it, so shouldClose needs close-when-finished set and keep-open clear.
    EXPECT_FALSE(model.shouldClose());
    model.setCloseWhenFinished(true);
    EXPECT_TRUE(stored);
    EXPECT_TRUE(model.shouldClose());
    model.setKeepOpen(true);
    EXPECT_FALSE(model.shouldClose());
}

// A worker's reports reach the handler on this thread; each send returns
// only once it has been handled, so the cancel answer is there.
TEST(ThreadMessages, WorkerWaitsForEachReportAndGetsTheCancelAnswer)
{
    // The handler applies each report to the busy flag and the progress model; the channel carries
    // reports from the worker thread to it.
    OperationState operation;
    ProgressModel progress(true, nullptr);
    ThreadMessageHandler handler(operation, progress);
    ThreadMessageChannel channel(handler);
    TextMessageQueue queue;

    // Stays -1 until the worker stores whether its first cancel question was answered yes.
    std::atomic<int> answers{-1};
    std::thread worker([&] {
        channel.send(ThreadMessage::start());
        // The text travels in the queue, not in the message; the prog report makes the handler
        // drain it, which the count of 0 below checks, and the path after "under" is cut to give
        // "loader text.".
        queue.append(QStringLiteral("loader text under \\x"));
        channel.send(ThreadMessage::prog(&queue));
        // This question comes before any stop, so it is answered false and answers ends up 0.
        const bool first = channel.askCancel();
        // 99 is shown as 100, which is the point the main thread waits for before pressing stop.
        channel.send(ThreadMessage::percent(99));
        // STOP pressed meanwhile (by the test below, on the handler's thread).
        while (!channel.askCancel())
            std::this_thread::yield();
        answers = (first ? 1 : 0);
        channel.send(ThreadMessage::status(QStringLiteral("done")));
        channel.send(ThreadMessage::end());
    });
    ASSERT_TRUE(test::waitFor([&] { return progress.progress() == 100; }, 10000));
    EXPECT_TRUE(operation.isBusy());
    EXPECT_EQ(progress.lines(), QStringList{"loader text."});
    EXPECT_EQ(queue.count(), 0);
    // Raises the cancel flag that the worker's loop sees on its next askCancel.
    progress.stop();
    ASSERT_TRUE(test::waitFor([&] { return !operation.isBusy(); }, 10000));
    worker.join();
    EXPECT_EQ(answers.load(), 0);
    EXPECT_EQ(progress.lines().last(), "done");
    // After an end report without an error, the model also resets the cancel flag and the progress
    // to 0.
    EXPECT_FALSE(progress.isVisible()); // closes itself: no error
    EXPECT_FALSE(progress.cancelFlag());
    EXPECT_EQ(progress.progress(), 0);
}

// A stop asked from outside the dialog (Ctrl+C) holds through the dialog's
// showing and the worker's start report: a run that has not started yet
// is stopped before its first file.
TEST(ThreadMessages, StopRequestOutlivesShowingAndTheStartReport)
{
    OperationState operation;
    ProgressModel progress(false, nullptr);
    std::atomic<bool> request{false};
    // The model reads this outside flag in addition to its own cancel flag.
    progress.setStopRequest(&request);
    ThreadMessageHandler handler(operation, progress);
    unsigned char answer = 1;
    // Before the flag is raised the cancel question gets 0.
    handler.onThreadMessage(ThreadMessage::cancelQuestion(&answer));
    EXPECT_EQ(answer, 0);
    // The flag is raised before show() and the start report, and neither of them clears it, so the
    // next question gets 1.
    request = true;
    progress.show();
    handler.onThreadMessage(ThreadMessage::start());
    handler.onThreadMessage(ThreadMessage::cancelQuestion(&answer));
    EXPECT_EQ(answer, 1);
    // At the end report the outside request shows up as the model's cancel flag.
    handler.onThreadMessage(ThreadMessage::end());
    EXPECT_TRUE(progress.cancelFlag());
}

TEST(ThreadMessages, ErrorKeepsTheDialogOpenAndClosingReleasesAWaitingWorker)
{
    OperationState operation;
    ProgressModel progress(true, nullptr);
    ThreadMessageHandler handler(operation, progress);
    auto channel = std::make_unique<ThreadMessageChannel>(handler);
    std::thread errorRun([&] {
        channel->send(ThreadMessage::start());
        // An error report keeps the dialog open and records the code; the wait above needs both
        // keepOpen and the end of the busy state.
        channel->send(ThreadMessage::error(2103));
        channel->send(ThreadMessage::end());
    });
    ASSERT_TRUE(test::waitFor([&] { return progress.keepOpen() && !operation.isBusy(); }, 10000));
    errorRun.join();
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.errorCode(), 2103);

    // Nobody runs this thread's event loop now: a closed channel answers at once.
    std::promise<bool> answer;
    // With no event loop running the handler never answers, so askCancel blocks, and the 200 ms
    // timeout proves that it is waiting.
    std::thread waiting([&] { answer.set_value(channel->askCancel()); });
    auto future = answer.get_future();
    EXPECT_EQ(future.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    // close() releases the blocked call, which then returns true.
    channel->close();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(future.get()); // stop
    waiting.join();
}

TEST(CallbackFunc, TextMessageLogLinesAndCancelWord)
{
    LogCapture log;
    OperationState operation;
    ProgressModel progress(false, nullptr);
    ThreadMessageHandler handler(operation, progress);
    ThreadMessageChannel channel(handler);
    TextMessageQueue queue;
    ProgressRangeTable ranges;
    // The cancel flag is raised before the callback runs, so its cancel question is answered 1.
    progress.stop();
    LoaderMessage message{};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        // The binding is made on the worker thread, the same thread that then calls CallbackFunc
        // with the loader message.
        CallbackBinding binding(channel, queue, ranges);
        message.text = "Hard Drive Set Type OK";
        // The log order below shows the sequence: the text is queued, ID_THREAD_PROG is sent, then
        // the cancel question is asked and its answer is written into message.cancel.
        CallbackFunc(-1, &message);
        returned = true;
    });
    ASSERT_TRUE(test::waitFor([&] { return returned.load(); }, 10000));
    worker.join();
    EXPECT_EQ(message.cancel, 1);
    EXPECT_EQ(progress.lines(), QStringList{"Hard Drive Set Type OK"});
    EXPECT_TRUE(log.inOrder({"CallbackFunc called.", "Receive text message: [Hard Drive Set Type OK].",
                             "Sending ID_THREAD_PROG", "Sent ID_THREAD_PROG", "Sending ID_THREAD_CANCEL",
                             "Sent ID_THREAD_CANCEL. Result: 1", "CallbackFunc exited."}));
    EXPECT_TRUE(log.text().contains("color=\"gray\"") || log.text().contains("gray"));
}

// A format image the loader writes only part of is refused only when the
// part it leaves out holds something.
TEST(FormatImageRefusal, OnlyBytesPastTheLoadersReachRefuse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* name;
        qint64 size;
        qint64 markAt; // -1: all zero
        bool refused;
    };
    const Row rows[] = {
        {"smaller than the loader writes, with data", 4096, 100, false},
        {"exactly what the loader writes", 8192, 8191, false},
        {"larger, empty past the loader's reach", 65536, 8191, false},
        {"larger, data in the last byte", 65536, 65535, true},
        {"larger, data just past the loader's reach", 65536, 8192, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile image(dir.filePath(QString::fromLatin1(row.name)));
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.resize(row.size));
        // resize fills the file with zeros, so at most one byte, the one at markAt, is non-zero.
        if (row.markAt >= 0) {
            ASSERT_TRUE(image.seek(row.markAt));
            ASSERT_EQ(image.write("x", 1), 1);
        }
        image.close();
        // 8192 is the number of bytes the loader writes; only a non-zero byte at offset 8192 or
        // beyond refuses the image, so data at 8191 in a 64 KB image passes while data at 8192
        // does not.
        const QString refusal = formatImageRefusal(image.fileName(), 8192);
        EXPECT_EQ(!refusal.isEmpty(), row.refused) << refusal.toStdString();
        if (row.refused) {
            // Sizes are given in KB: 65536 bytes as 64 KB and 8192 as 8 KB.
            EXPECT_EQ(refusal.toStdString(),
                      "The disk size needs a formatted disk image of 64 KB, but the board's loader "
                      "writes at most 8 KB. Choose a disk size of at most 8 KB.");
        }
    }
}

TEST(PartialWriteWatch, OnlyAStopBetweenTheFirstChangeAndTheLastByteCutsShort)
{
    using Write = PartialWriteWatch::Write;
    const char* canceled = "Download is canceled by the user request.";
    struct Row {
        const char* name;
        Write write;
        qint64 imageBytes;
        std::vector<const char*> texts;
        bool cutShort;
    } rows[] = {
        {"file stopped before File info", Write::FatFile, 0, {"Downloading 'a'...", canceled}, false},
        {"file stopped inside",
         Write::FatFile,
         0,
         {"File Info sent to the board.", "Sent 512/1300 bytes", canceled},
         true},
        {"file stopped on its last chunk",
         Write::FatFile,
         0,
         {"File Info sent to the board.", "Sent 512/1000 bytes", "Sent 1000/1000 bytes", canceled},
         false},
        {"file not stopped", Write::FatFile, 0, {"File Info sent to the board.", "Sent 512/1300 bytes"}, false},
        {"image stopped before the erase ends", Write::DiskImage, 1000, {"Hard Drive Set Type OK", canceled}, false},
        {"image stopped after the erase", Write::DiskImage, 1000, {"Hard Drive Erase OK", canceled}, true},
        {"image stopped inside",
         Write::DiskImage,
         1000,
         {"Hard Drive Erase OK", "Success writing 512 bytes, 000000-0001FF", canceled},
         true},
        {"image stopped on its last block",
         Write::DiskImage,
         1000,
         {"Hard Drive Erase OK", "Success writing 512 bytes, 000000-0001FF", "Success writing 488 bytes, 000200-0003E7",
          canceled},
         false},
        {"unwatched", Write::None, 0, {"Hard Drive Erase OK", canceled}, false},
        {"firmware stopped before its first block", Write::Firmware, 0, {"Downloading 'a.hex'...", canceled}, false},
        {"firmware stopped after an ARM block",
         Write::Firmware,
         0,
         {"Success writing 4096 bytes, 00000000-00000FFF", canceled},
         true},
        {"firmware stopped after an 8051 block",
         Write::Firmware,
         0,
         {"Unchanged 16 bytes, 0000-000F", "Success writing 16 bytes, 0010-001F", canceled},
         true},
        {"firmware not stopped", Write::Firmware, 0, {"Success writing 16 bytes, 0010-001F"}, false},
    };
    for (const Row& row : rows) {
        PartialWriteWatch watch;
        watch.begin(Write::FatFile); // what an earlier call saw is forgotten
        watch.seeText("File Info sent to the board.");
        // imageBytes is the image's length for a disk image; with 1000, the block ending at 0x3E7
        // (999) writes the last byte, so a stop after it does not cut the write short.
        watch.begin(row.write, row.imageBytes);
        for (const char* text : row.texts)
            watch.seeText(text);
        // The rows expect a cut only when the cancel line follows a first change (File Info sent,
        // Hard Drive Erase OK, or a Success writing line) and comes before the last byte; an
        // Unchanged block alone is not a change.
        EXPECT_EQ(watch.cutShort(), row.cutShort) << row.name;
    }
}

int main(int argc, char** argv)
{
    // One application object exists before any test runs and lives until RUN_ALL_TESTS returns.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
