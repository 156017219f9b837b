#include "platform/ThreadCallQueue.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using razo::ThreadCallQueue;

namespace {

// Keeps this thread's events flowing until `done` or the deadline.
bool serveUntil(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace

TEST(ThreadCallQueue, RunsCallsFromWorkersOnItsThreadAndWaits)
{
    ThreadCallQueue queue;
    constexpr int kWorkers = 4;
    constexpr int kCalls = 50;
    int total = 0; // touched on this thread only
    std::atomic<int> finished{0};
    std::atomic<bool> wrongThread{false};
    QThread* home = QThread::currentThread();
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < kCalls; ++i) {
                int seen = -1;
                const bool ran = queue.run([&] {
                    if (QThread::currentThread() != home)
                        wrongThread = true;
                    seen = ++total;
                });
                // The worker sees what the call did once run() returns.
                if (!ran || seen <= 0)
                    wrongThread = true;
            }
            ++finished;
        });
    }
    EXPECT_TRUE(serveUntil([&] { return finished == kWorkers; }));
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_FALSE(wrongThread);
    EXPECT_EQ(total, kWorkers * kCalls);
}

TEST(ThreadCallQueue, PostedCallsRunInOrderAndDestructionReleasesWaiters)
{
    auto queue = std::make_unique<ThreadCallQueue>();
    std::vector<int> order;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            queue->post([&order, i] { order.push_back(i); });
    });
    poster.join();
    EXPECT_TRUE(serveUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    // A worker waiting for a call that never gets to run is let go, and told so.
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = queue->run([] {}) ? 1 : 0; });
    // Its call is queued; this thread does not serve it.
    QDeadlineTimer deadline(10000);
    while (queue->pendingCalls() == 0 && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_EQ(queue->pendingCalls(), 1);
    queue.reset();
    waiter.join();
    EXPECT_EQ(result, 0);
}
