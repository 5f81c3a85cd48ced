/*
 * Runs operation queues, recursive locks and per-thread run loops on real threads and checks
 * order, limits and hand-offs. Since the threads run freely, the tests steer them with promises,
 * gates and atomic flags, and wait for a signal before they look at a result. Workers capture a
 * test's locals by reference, so the test has to wait for its work to end before it returns.
 */
#include "platform/foundation/NSOperationQueue.h"
#include "support/Eventually.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/Synchronized.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// An operation that runs until released, so a test decides when it ends.
class GatedOperation : public NSOperation {
public:
    // Signals that it has begun, then blocks until the gate opens. The cancel flag is read after
    // that, so a cancel made while it waits is seen.
    void main() override
    {
        started_.set_value();
        gate_.wait();
        sawCancel_ = isCancelled();
    }
    std::promise<void> started_;
    // Must be set before the operation is queued, as main waits on it.
    std::shared_future<void> gate_;
    bool sawCancel_ { false };
};

TEST(OperationQueue, SerialQueueRunsInOrderOneAtATime)
{
    auto queue = alloc_init<NSOperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running { 0 }, peak { 0 };
    for (int i = 0; i < 20; ++i) {
        queue->addOperationWithBlock([&, i] {
            peak = std::max(peak.load(), ++running);
            // Gives another worker a chance to overlap, which would raise the peak above 1.
            std::this_thread::yield();
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --running;
        });
    }
    queue->waitUntilAllOperationsAreFinished();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[static_cast<size_t>(i)] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(peak, 1);
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST(OperationQueue, CancelStopsQueuedWorkAndTellsRunningWork)
{
    auto queue = alloc_init<NSOperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    std::promise<void> release;
    auto first = alloc_init<GatedOperation>();
    first->gate_ = release.get_future().share();
    auto started = first->started_.get_future();
    queue->addOperation(first);
    std::atomic<int> laterRuns { 0 };
    auto second = NSBlockOperation::blockOperationWithBlock([&] { ++laterRuns; });
    auto third = NSBlockOperation::blockOperationWithBlock([&] { ++laterRuns; });
    queue->addOperation(second);
    queue->addOperation(third);
    // From here the first operation holds the single slot, so the other two are certain to be
    // still queued.
    started.wait();
    EXPECT_TRUE(first->isExecuting());
    EXPECT_EQ(queue->operationCount(), 3u);

    second->cancel(); // one operation
    EXPECT_TRUE(second->isCancelled());
    queue->cancelAllOperations(); // and the rest
    // Opened after the cancels, so the running operation is sure to find itself cancelled.
    release.set_value();
    queue->waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(first->sawCancel_);
    EXPECT_TRUE(first->isFinished());
    EXPECT_EQ(laterRuns, 0);
    // A cancelled operation still ends up finished, though its block never ran.
    EXPECT_TRUE(third->isFinished() && third->isCancelled());
}

TEST(OperationQueue, NeverRunsMoreThanItsLimit)
{
    auto queue = alloc_init<NSOperationQueue>();
    queue->setMaxConcurrentOperationCount(2);
    std::atomic<int> running { 0 }, peak { 0 }, done { 0 };
    for (int i = 0; i < 30; ++i) {
        queue->addOperationWithBlock([&] {
            int now = ++running;
            int seen = peak.load();
            // Raises the peak to now unless it is already as high. A failed exchange reloads seen,
            // so with now at 2 the loop ends once some thread has stored 2 or more.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::yield();
            --running;
            ++done;
        });
    }
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(done, 30);
    // Not an exact 2: on a busy machine the operations may never overlap.
    EXPECT_LE(peak, 2);
}

TEST(OperationQueue, DestroyingTheQueueWaitsForRunningWork)
{
    std::atomic<bool> started { false };
    std::atomic<bool> finished { false };
    {
        auto queue = alloc_init<NSOperationQueue>();
        queue->addOperationWithBlock([&] {
            started = true;
            // Keeps the block running while the queue goes out of scope, so a destructor that did
            // not wait would leave finished false.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
        });
        // The block's own word, not the queue's list: on a loaded machine the
        // work can run and leave the list before this thread looks at it.
        while (!started)
            std::this_thread::yield();
    }
    EXPECT_TRUE(finished);
}

TEST(Synchronized, IsRecursivePerObjectAndReleasedByExceptions)
{
    struct Store { };
    // Not atomic, so the total comes out at 2000 reliably just when the lock keeps the two threads
    // apart.
    int counter = 0;
    auto bump = [&] {
        for (int i = 0; i < 1000; ++i) {
            Synchronized outer(typeid(Store));
            Synchronized inner(typeid(Store)); // the same thread may take it again
            ++counter;
        }
    };
    std::thread a(bump), b(bump);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2000);

    try {
        Synchronized lock(&counter);
        throw std::runtime_error("while holding the lock");
    } catch (const std::runtime_error&) {
    }
    std::atomic<bool> taken { false };
    // Another thread has to try: the lock is recursive, so this one could take it again even if it
    // were still held.
    std::thread([&] {
        Synchronized lock(&counter);
        taken = true;
    }).join();
    EXPECT_TRUE(taken) << "the exception released the lock";
}

TEST(Threads, DetachedThreadReportsToTheMainThread)
{
    auto& loop = NSRunLoop::mainRunLoop();
    loop.useVirtualClock();
    std::atomic<bool> done { false };
    std::atomic<bool> workerWasMain { true };
    std::shared_ptr<NSThread> workerThread;
    NSThread::detachNewThreadWithBlock([&] {
        workerWasMain = NSThread::isMainThread();
        auto self = NSThread::currentThread();
        EXPECT_EQ(self, NSThread::currentThread());
        // Stores the handle on the main thread and returns after that, so it is in place before
        // done is set.
        loop.postAndWait([&, self] { workerThread = self; });
        done = true;
    });
    // A detached thread cannot be joined; done is the sign that it has finished with the locals.
    EXPECT_TRUE(eventuallyOnTheMainLoop([&] { return done.load(); }));
    EXPECT_FALSE(workerWasMain);
    ASSERT_TRUE(workerThread);
    EXPECT_FALSE(workerThread->isMainThreadObject());
    EXPECT_NE(workerThread, NSThread::currentThread());
    EXPECT_TRUE(NSThread::currentThread()->isMainThreadObject());
    workerThread.reset();
}

} // namespace

namespace {

class Downloader : public NSObject {
public:
    void pause(double seconds) { paused_ += seconds, onWorker_ = !NSThread::isMainThread(); }
    std::atomic<double> paused_ { 0 };
    std::atomic<bool> onWorker_ { false };
};

TEST(Threads, PerformOnAThreadRunsWhenItTurnsItsRunLoop)
{
    auto downloader = alloc_init<Downloader>();
    std::promise<std::shared_ptr<NSThread>> threadReady;
    std::atomic<bool> stop { false };
    std::thread worker([&] {
        threadReady.set_value(NSThread::currentThread());
        auto& loop = NSRunLoop::currentRunLoop();
        EXPECT_NE(&loop, &NSRunLoop::mainRunLoop());
        // Each turn is given at most a quarter of a second, so the stop flag is noticed soon.
        while (!stop)
            loop.runModeBeforeDate(loop.now() + 0.25);
    });
    auto thread = threadReady.get_future().get();
    downloader->performSelectorOnThread(thread, &Downloader::pause, 2.0, true);
    EXPECT_EQ(downloader->paused_, 2.0) << "the wait ended after the worker ran it";
    EXPECT_TRUE(downloader->onWorker_);
    downloader->performSelectorOnThread(thread, &Downloader::pause, 1.0, false);
    // Waiting for the later perform also covers the earlier one, since they run in order: 2 + 1 +
    // 0.5 = 3.5.
    downloader->performSelectorOnThread(thread, &Downloader::pause, 0.5, true);
    EXPECT_EQ(downloader->paused_, 3.5);
    stop = true;
    worker.join();

    // The thread has ended: a waiting perform is dropped instead of hanging.
    downloader->performSelectorOnThread(thread, &Downloader::pause, 9.0, true);
    // A total of 12.5 here would mean that the dropped perform had run.
    EXPECT_EQ(downloader->paused_, 3.5);
}

} // namespace
