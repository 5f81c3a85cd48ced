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
#include <vector>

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

TEST(BackgroundWork, AHoldReleasesOnlyTheWorkItsThreadIsDoing)
{
    struct Case {
        const char* name;
        // Runs the case with one piece of counted work, noting the count
        // (less the count before) where the case looks.
        std::function<void(BackgroundWork&, const std::function<void()>& note)> run;
        std::vector<int> counts;
    };
    const Case cases[] = {
        { "a thread doing the work, held and let go", [](BackgroundWork& work, auto& note) {
             work.doHere([&] {
                 {
                     BackgroundWork::Held held;
                     note();
                 }
                 note();
             });
         },
            { 0, 1 } },
        // A test's own thread held by the renderer's pause: were it released,
        // the count would read zero while the counted renderer still runs.
        { "a thread doing no counted work", [](BackgroundWork&, auto& note) {
             BackgroundWork::Held held;
             note();
         },
            { 1 } },
        { "a hold inside another", [](BackgroundWork& work, auto& note) {
             work.doHere([&] {
                 BackgroundWork::Held outer;
                 {
                     BackgroundWork::Held inner;
                     note();
                 }
                 note();
             });
             note();
         },
            { 0, 0, 1 } },
        { "work that ended before the hold", [](BackgroundWork& work, auto& note) {
             work.doHere([&] {
                 work.end();
                 BackgroundWork::Held held;
                 note();
             });
             note();
         },
            { 0, 0 } },
        { "work that ends while held", [](BackgroundWork& work, auto& note) {
             work.doHere([&] {
                 {
                     BackgroundWork::Held held;
                     work.end();
                     note();
                 }
                 note();
             });
         },
            { 0, 0 } },
        { "a hold after the work is done here", [](BackgroundWork& work, auto& note) {
             work.doHere([] { });
             BackgroundWork::Held held;
             note();
         },
            { 1 } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        int before = BackgroundWork::outstanding();
        std::vector<int> counts;
        {
            BackgroundWork work;
            c.run(work, [&] { counts.push_back(BackgroundWork::outstanding() - before); });
        }
        EXPECT_EQ(counts, c.counts);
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
