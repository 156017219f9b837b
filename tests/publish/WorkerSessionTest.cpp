// The worker session every board command runs on: starting (also when no
// thread can be had), STOP reaching a worker that waits on a report, closing
// on a worker nobody serves, the end report and what follows it, a stop
// held across runs, and two sessions side by side.
#include "publish/worker/WorkerSession.h"

#include "publish/worker/ThreadMessage.h"
#include "tests/project/ProjectTestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <system_error>
#include <thread>

using namespace razo;

namespace {

constexpr int kDeadlineMs = 10000;

// Records the reports on the session's thread and answers every cancel
// question "go on", so that only the session's own answer can stop a worker.
class RecordingReceiver : public ThreadMessageReceiver {
public:
    void onThreadMessage(const ThreadMessage& message) override
    {
        ids.push_back(message.id);
        if (message.cancel)
            *message.cancel = 0;
    }
    std::vector<int> ids;
};

// Asks whether to stop until the answer is yes, within the deadline.
bool askUntilStopped(ThreadMessageSender& sender)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (std::chrono::steady_clock::now() < end) {
        if (sender.askCancel())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct Rig {
    RecordingReceiver receiver;
    WorkerSession session{receiver};
    QSignalSpy finished{&session, &WorkerSession::finished};
    std::atomic<bool> stoppedByAnswer{false};

    // A worker that reports its start, waits to be stopped and ends with `exitCode`.
    std::function<void()> stoppableWorker(int exitCode)
    {
        return [this, exitCode] {
            ThreadMessageSender& sender = session.sender();
            sender.send(ThreadMessage::start());
            stoppedByAnswer = askUntilStopped(sender);
            sender.send(ThreadMessage::end(exitCode));
        };
    }
};

void startFails()
{
    Rig rig;
    bool ran = false;
    rig.session.setThreadStarter([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    EXPECT_FALSE(rig.session.start([&ran] { ran = true; }));
    EXPECT_FALSE(rig.session.isRunning());
    EXPECT_TRUE(rig.session.waitForIdle(0));
    // A starter that gives no thread counts as a failure too.
    rig.session.setThreadStarter([](std::function<void()>) { return std::thread(); });
    EXPECT_FALSE(rig.session.start([&ran] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(rig.finished.count(), 0);
    // The session is not spoilt for the next run.
    rig.session.setThreadStarter({});
    ASSERT_TRUE(rig.session.start([&rig] { rig.session.sender().send(ThreadMessage::end()); }));
    EXPECT_TRUE(rig.session.waitForIdle(kDeadlineMs));
    EXPECT_EQ(rig.finished.count(), 1);
}

void stopWhileTheWorkerWaitsOnAReport()
{
    Rig rig;
    ASSERT_TRUE(rig.session.start(rig.stoppableWorker(-1)));
    EXPECT_TRUE(rig.session.isRunning());
    // A second run waits for the first.
    EXPECT_FALSE(rig.session.start([] {}));
    ASSERT_TRUE(test::waitFor([&rig] { return rig.receiver.ids.size() >= 2; }, kDeadlineMs));
    EXPECT_FALSE(rig.session.waitForIdle(50)); // still asking
    rig.session.requestStop();
    ASSERT_TRUE(rig.session.waitForIdle(kDeadlineMs));
    EXPECT_TRUE(rig.stoppedByAnswer);
    ASSERT_EQ(rig.finished.count(), 1);
    EXPECT_EQ(rig.finished.first().first().toInt(), -1);
    // The next run starts without the last one's stop.
    ASSERT_TRUE(rig.session.start([&rig] {
        rig.stoppedByAnswer = rig.session.sender().askCancel();
        rig.session.sender().send(ThreadMessage::end());
    }));
    ASSERT_TRUE(rig.session.waitForIdle(kDeadlineMs));
    EXPECT_FALSE(rig.stoppedByAnswer);
}

void closeWithTheWorkerBlocked()
{
    Rig rig;
    std::atomic<bool> asking{false};
    std::atomic<int> answer{-1};
    ASSERT_TRUE(rig.session.start([&] {
        asking = true;
        // Nobody serves the session's thread while it is being closed.
        answer = rig.session.sender().askCancel() ? 1 : 0;
        rig.session.sender().send(ThreadMessage::end());
    }));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (!asking && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(asking);
    rig.session.close(); // joins: the worker has left
    EXPECT_EQ(answer.load(), 1);
    EXPECT_TRUE(rig.session.stopRequested());
    EXPECT_FALSE(rig.session.isRunning());
    EXPECT_FALSE(rig.session.start([] {}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.receiver.ids.empty());
    EXPECT_EQ(rig.finished.count(), 0);
}

void finishedAfterTheEnd()
{
    Rig rig;
    std::vector<int> seenAtFinish;
    bool runningAtFinish = true;
    bool nextStarted = false;
    QObject::connect(&rig.session, &WorkerSession::finished, [&](int) {
        if (nextStarted)
            return;
        seenAtFinish = rig.receiver.ids;
        runningAtFinish = rig.session.isRunning();
        // The next run may start from here: the last thread only returns.
        nextStarted = rig.session.start([&rig] { rig.session.sender().send(ThreadMessage::end(4)); });
    });
    ASSERT_TRUE(rig.session.start([&rig] {
        ThreadMessageSender& sender = rig.session.sender();
        sender.send(ThreadMessage::start());
        sender.send(ThreadMessage::status(QStringLiteral("line")));
        sender.send(ThreadMessage::end(3));
    }));
    ASSERT_TRUE(test::waitFor([&rig] { return rig.finished.count() == 2; }, kDeadlineMs));
    EXPECT_EQ(seenAtFinish, (std::vector<int>{ID_THREAD_START, ID_THREAD_STATUS, ID_THREAD_END}));
    EXPECT_FALSE(runningAtFinish);
    EXPECT_TRUE(nextStarted);
    EXPECT_EQ(rig.finished.at(0).first().toInt(), 3);
    EXPECT_EQ(rig.finished.at(1).first().toInt(), 4);
    EXPECT_TRUE(rig.session.waitForIdle(kDeadlineMs));
}

void aHeldStopOutlivesTheNextStart()
{
    Rig rig;
    rig.session.requestStop(); // before any run: forgotten at the start
    ASSERT_TRUE(rig.session.start([&rig] {
        rig.stoppedByAnswer = rig.session.sender().askCancel();
        rig.session.sender().send(ThreadMessage::end());
    }));
    ASSERT_TRUE(rig.session.waitForIdle(kDeadlineMs));
    EXPECT_FALSE(rig.stoppedByAnswer);
    rig.session.holdStop(); // the command line's Ctrl+C before its run
    ASSERT_TRUE(rig.session.start([&rig] {
        rig.stoppedByAnswer = rig.session.sender().askCancel();
        rig.session.sender().send(ThreadMessage::end());
    }));
    ASSERT_TRUE(rig.session.waitForIdle(kDeadlineMs));
    EXPECT_TRUE(rig.stoppedByAnswer);
}

void twoSessionsAtOnce()
{
    Rig first;
    Rig second;
    ASSERT_TRUE(first.session.start(first.stoppableWorker(1)));
    ASSERT_TRUE(second.session.start(second.stoppableWorker(2)));
    ASSERT_TRUE(
        test::waitFor([&] { return first.receiver.ids.size() >= 2 && second.receiver.ids.size() >= 2; }, kDeadlineMs));
    first.session.requestStop();
    ASSERT_TRUE(first.session.waitForIdle(kDeadlineMs));
    EXPECT_TRUE(second.session.isRunning());
    EXPECT_FALSE(second.session.stopRequested());
    EXPECT_EQ(second.finished.count(), 0);
    second.session.requestStop();
    ASSERT_TRUE(second.session.waitForIdle(kDeadlineMs));
    for (Rig* rig : {&first, &second}) {
        EXPECT_TRUE(rig->stoppedByAnswer);
        ASSERT_EQ(rig->finished.count(), 1);
        // Each receiver saw its own worker's reports only.
        EXPECT_EQ(rig->receiver.ids.front(), ID_THREAD_START);
        EXPECT_EQ(std::count(rig->receiver.ids.begin(), rig->receiver.ids.end(), ID_THREAD_START), 1);
        EXPECT_EQ(rig->receiver.ids.back(), ID_THREAD_END);
    }
    EXPECT_EQ(first.finished.first().first().toInt(), 1);
    EXPECT_EQ(second.finished.first().first().toInt(), 2);
}

} // namespace

TEST(WorkerSession, Lifecycle)
{
    struct Row {
        const char* name;
        void (*run)();
    };
    const Row rows[] = {
        {"start fails", startFails},
        {"stop while the worker waits on a report", stopWhileTheWorkerWaitsOnAReport},
        {"close with the worker blocked", closeWithTheWorkerBlocked},
        {"finished after the end report", finishedAfterTheEnd},
        {"a held stop outlives the next start", aHeldStopOutlivesTheNextStart},
        {"two sessions at once", twoSessionsAtOnce},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.run();
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
