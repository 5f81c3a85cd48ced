// Work handed to other threads counts until it has ended, so the tests on the
// virtual clock can wait for it instead of giving it a slice of real time.

#include "support/Eventually.h"
#include "support/VirtualClockSteps.h"

#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace {

TEST(BackgroundWork, ADetachedThreadCountsUntilItsBodyHasReturned)
{
    int before = BackgroundWork::outstanding();
    std::promise<void> release;
    auto gate = release.get_future().share();
    std::atomic<bool> returning { false };
    NSThread::detachNewThreadWithBlock([gate, &returning] {
        gate.wait();
        returning = true;
    });
    EXPECT_EQ(BackgroundWork::outstanding(), before + 1) << "counted from the hand-over, before the thread runs";
    release.set_value();
    ASSERT_TRUE(eventually([&] { return BackgroundWork::outstanding() == before; }));
    EXPECT_TRUE(returning);
}

TEST(BackgroundWork, AnOperationCountsFromItsAddingUntilItFinishesOrIsDropped)
{
    int before = BackgroundWork::outstanding();
    auto queue = alloc_init<NSOperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    std::promise<void> started, release;
    auto gate = release.get_future().share();
    queue->addOperationWithBlock([&started, gate] {
        started.set_value();
        gate.wait();
    });
    queue->addOperationWithBlock([] { });
    queue->addOperationWithBlock([] { });
    started.get_future().wait();
    EXPECT_EQ(BackgroundWork::outstanding(), before + 3) << "one running, two waiting";
    queue->cancelAllOperations();
    EXPECT_EQ(BackgroundWork::outstanding(), before + 1) << "the dropped ones have ended";
    release.set_value();
    queue->waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(eventually([&] { return BackgroundWork::outstanding() == before; }));
}

// A thread waiting out a pause set by another: its work does not count while
// it waits, and counts again as soon as the pause is lifted (or the waiter is
// woken for its stop), before the waiter has even woken. A thread that does no
// counted work (a test's own) must not hide another's: were it to release a
// count, it would read zero while the counted renderer still runs.
TEST(BackgroundWork, APauseTakesOutOnlyTheWaitersWorkAndItsLiftingCountsItAgainAtOnce)
{
    struct Case {
        const char* name;
        bool doesCountedWork;
        bool endsBeforeTheWait;
        // Otherwise the waiter is woken, the pause still set, for its stop.
        bool lifted;
        // Counts (less the count before) while the thread waits, and at
        // once after the lifting or waking.
        int waiting;
        int released;
    };
    const Case cases[] = {
        { "a thread doing counted work, the pause lifted", true, false, true, 0, 1 },
        { "a thread doing counted work, woken for its stop", true, false, false, 0, 1 },
        { "a thread doing no counted work", false, false, true, 0, 0 },
        { "work that ended before the wait", true, true, true, 0, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Another thread's work, counted throughout.
        BackgroundWork others;
        int before = BackgroundWork::outstanding();
        BackgroundWork::Pause pause;
        pause.set(true);
        std::atomic<bool> stopAsked { false }, stop { false };
        std::promise<void> letGo;
        auto resumed = letGo.get_future().share();
        auto waitOut = [&pause, &stopAsked, &stop, resumed] {
            pause.waitOut([&] {
                stopAsked = true;
                return stop.load();
            });
            // Past the pause, the thread is held here, doing its work.
            resumed.wait();
        };
        std::thread waiter;
        if (c.doesCountedWork) {
            waiter = std::thread([&c, waitOut, work = BackgroundWork()]() mutable {
                work.doHere([&] {
                    if (c.endsBeforeTheWait)
                        work.end();
                    waitOut();
                });
            });
        } else {
            waiter = std::thread(waitOut);
        }
        // The stop is asked under the pause's lock just before the waiter
        // releases its work and sleeps; reading the pause takes that lock.
        ASSERT_TRUE(eventually([&] { return stopAsked.load(); }));
        EXPECT_TRUE(pause.isSet());
        EXPECT_EQ(BackgroundWork::outstanding() - before, c.waiting);
        if (c.lifted) {
            pause.set(false);
        } else {
            stop = true;
            pause.wake();
        }
        EXPECT_EQ(BackgroundWork::outstanding() - before, c.released);
        letGo.set_value();
        waiter.join();
        EXPECT_EQ(BackgroundWork::outstanding(), before) << "once the work has gone";
    }
}

TEST(BackgroundWork, AMovedFromWorkNoLongerCounts)
{
    int before = BackgroundWork::outstanding();
    BackgroundWork work;
    EXPECT_EQ(BackgroundWork::outstanding(), before + 1);
    BackgroundWork movedTo = std::move(work);
    work.end();
    EXPECT_EQ(BackgroundWork::outstanding(), before + 1) << "the moved-from object no longer counts";
    movedTo.end();
    movedTo.end();
    EXPECT_EQ(BackgroundWork::outstanding(), before);
}

// A thread slower than the virtual time given to it (a loaded machine): the
// clock waits for it, and for the work its result starts, instead of running
// out. Given real time per step instead, the wait gave up after a few
// hundredths of a second.
TEST(BackgroundWork, TheVirtualClockStepsOnlyOnceTheThreadsHaveCaughtUp)
{
    auto& loop = NSRunLoop::mainRunLoop();
    auto& clock = loop.useVirtualClock();
    double start = clock.now();
    int before = BackgroundWork::outstanding();
    std::atomic<double> firstEndedAt { 0 };
    bool secondEnded = false;
    NSThread::detachNewThreadWithBlock([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        firstEndedAt = clock.now();
        loop.post([&] {
            // The first result starts more work, itself slow.
            NSThread::detachNewThreadWithBlock([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                loop.post([&] { secondEnded = true; });
            });
        });
    });
    EXPECT_TRUE(stepVirtualClockUntil([&] { return secondEnded; }, 0.1));
    EXPECT_NEAR(firstEndedAt - start, 0.05, 1e-6) << "the clock stood still while the thread worked";
    EXPECT_NEAR(clock.now() - start, 0.05, 1e-6);
    // Nothing is left that could reach this test's variables.
    EXPECT_TRUE(eventually([&] { return BackgroundWork::outstanding() == before; }));
    loop.discardAll();
}

} // namespace
