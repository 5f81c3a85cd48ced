/*
 * Runs timers, delayed performs, posts and dispatches on a main run loop driven by a virtual
 * clock, and checks what ran, when and in what order. Scheduled work stays put until a test
 * advances the clock or drains the loop, while a waiting post made on the main thread runs
 * directly. Recorders write their calls into the fixture's log with the time since they were
 * created. A test must turn or empty the loop before it joins a worker that waits on it.
 */
#include "platform/foundation/CFAbsoluteTime.h"
#include "support/Eventually.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"

#include "support/VirtualClockTest.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using Log = std::vector<std::pair<std::string, double>>;

class Recorder : public NSObject {
public:
    explicit Recorder() = default;
    void setUp(Log* log, double start) { log_ = log, start_ = start; }
    // Rounds the elapsed time to whole milliseconds, so that a sum such as 0.1 + 0.2 compares
    // equal to the literal 0.3.
    void note(std::string what)
    {
        log_->emplace_back(std::move(what), std::round((CFAbsoluteTimeGetCurrent() - start_) * 1000) / 1000);
    }
    void hide() { note("hide"); }
    void showPin(int pin) { note("pin " + std::to_string(pin)); }
    void tick(NSTimer& timer)
    {
        note("tick");
        if (++ticks_ == 3)
            timer.invalidate();
    }
    void later()
    {
        note("later");
        performSelector(&Recorder::hide, 0.1);
        dispatch_after(0, [this] { note("dispatched during"); });
    }
    // Stores the thread check before raising the count, so a thread that sees the new count also
    // sees the matching flag.
    void onMain() { ranOnMain_ = NSRunLoop::isMainThread(); ++mainRuns_; }

    Log* log_ { nullptr };
    double start_ { 0 };
    int ticks_ { 0 };
    std::atomic<bool> ranOnMain_ { false };
    std::atomic<int> mainRuns_ { 0 };
};

class RunLoop : public VirtualClockTest {
protected:
    // Recorders made by one test share its log, but each counts time from the moment it was made.
    std::shared_ptr<Recorder> recorder()
    {
        auto r = alloc_init<Recorder>();
        r->setUp(&log_, now());
        return r;
    }
    Log log_;
};

TEST_F(RunLoop, TimersPerformsAndPostsRunInTimeOrder)
{
    auto r = recorder();
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.3, r, &Recorder::tick, true);
    r->performSelector(&Recorder::showPin, 1, 0.5);
    r->performSelector(&Recorder::hide, 0.3); // same time as the first tick, scheduled after it
    dispatch_after(0.2, [&] { r->note("dispatch"); });
    NSTimer::scheduledTimerWithTimeInterval(0.45, false, [&](NSTimer&) { r->note("one-shot"); });
    // Queued rather than run at once, because it does not wait; hence the empty log below.
    r->performSelectorOnMainThread(&Recorder::showPin, 0, false);

    EXPECT_TRUE(log_.empty()) << "nothing runs before the loop does";
    advance(1.0);

    // The repeating timer fires at 0.3, 0.6 and 0.9 and then stops. Entries due at the same time
    // run in the order they were scheduled, which puts the tick before hide at 0.3.
    Log expected = {
        { "pin 0", 0 }, { "dispatch", 0.2 }, { "tick", 0.3 }, { "hide", 0.3 }, { "one-shot", 0.45 },
        { "pin 1", 0.5 }, { "tick", 0.6 }, { "tick", 0.9 },
    };
    EXPECT_EQ(log_, expected);
    EXPECT_FALSE(timer->isValid()) << "the timer invalidated itself on its third tick";
    EXPECT_DOUBLE_EQ(now() - VirtualClock::defaultStartTime, 1.0);
    EXPECT_EQ(loop().pendingCount(), 0u);
}

TEST_F(RunLoop, WorkScheduledDuringAnAdvanceRunsInTheSameAdvance)
{
    auto r = recorder();
    r->performSelector(&Recorder::later, 0.1);
    advance(0.25);
    Log expected = { { "later", 0.1 }, { "dispatched during", 0.1 }, { "hide", 0.2 } };
    EXPECT_EQ(log_, expected);

    // Something due beyond the advance waits for the next one.
    r->performSelector(&Recorder::hide, 0.1);
    // The clock stands at 0.25, so hide is due at 0.35: the first step ends at 0.30 and the second
    // reaches it.
    advance(0.05);
    EXPECT_EQ(log_.size(), 3u);
    advance(0.05);
    EXPECT_EQ(log_.size(), 4u);
}

TEST_F(RunLoop, CancelPerformsByTargetAndBySelectorAndArgument)
{
    auto a = recorder();
    auto b = recorder();
    a->performSelector(&Recorder::hide, 0.1);
    a->performSelector(&Recorder::showPin, 1, 0.1);
    a->performSelector(&Recorder::showPin, 2, 0.1);
    b->performSelector(&Recorder::hide, 0.2);
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.15, a, &Recorder::hide, false);

    // Drops just the perform whose selector and argument both match; pin 2 stays.
    NSObject::cancelPreviousPerformRequestsWithTarget(a.get(), &Recorder::showPin, 1);
    // Stops short of the timer at 0.15 and b's hide at 0.2, which stay pending for the next check.
    advance(0.12);
    EXPECT_EQ(log_, (Log { { "hide", 0.1 }, { "pin 2", 0.1 } }));

    log_.clear();
    // The clock is at 0.12 now, so these are due at 0.22.
    a->performSelector(&Recorder::hide, 0.1);
    a->performSelector(&Recorder::showPin, 3, 0.1);
    NSObject::cancelPreviousPerformRequestsWithTarget(a.get(), &Recorder::hide);
    advance(0.1);
    // The timer's hide and b's hide stay (cancelling touches only a's performs).
    EXPECT_EQ(log_, (Log { { "hide", 0.15 }, { "hide", 0.2 }, { "pin 3", 0.22 } }));

    log_.clear();
    a->performSelector(&Recorder::hide, 0.1);
    b->performSelector(&Recorder::hide, 0.1);
    NSObject::cancelPreviousPerformRequestsWithTarget(a.get());
    advance(1);
    EXPECT_EQ(log_.size(), 1u) << "only b's perform is left";
}

TEST_F(RunLoop, ScheduledTaskCanBeCancelledByItsId)
{
    int ran = 0;
    // The weights tell the tasks apart: 1 means that just the kept one ran, 11 that both did.
    auto kept = loop().dispatchAfter(0.2, [&] { ran += 1; });
    auto dropped = loop().dispatchAfter(0.2, [&] { ran += 10; });
    EXPECT_NE(kept, dropped);
    EXPECT_TRUE(loop().cancelTask(dropped));
    EXPECT_FALSE(loop().cancelTask(dropped));
    advance(0.2);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(loop().cancelTask(kept)) << "it already ran";
}

TEST_F(RunLoop, DelayedPerformKeepsItsReceiverAliveUntilItRuns)
{
    auto r = recorder();
    std::weak_ptr<Recorder> watch = r;
    r->performSelector(&Recorder::hide, 0.5);
    // The pending perform now holds the last reference, and running it gives that up.
    r.reset();
    EXPECT_FALSE(watch.expired());
    advance(0.5);
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_TRUE(watch.expired());
}

TEST_F(RunLoop, InvalidatedTimerStopsAndReleasesItsTarget)
{
    auto r = recorder();
    std::weak_ptr<Recorder> watch = r;
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, r, &Recorder::hide, true);
    r.reset();
    advance(0.35);
    EXPECT_EQ(log_.size(), 3u);
    EXPECT_FALSE(watch.expired()) << "a scheduled timer retains its target";
    timer->invalidate();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(loop().pendingCount(), 0u);
}

TEST_F(RunLoop, WaitingPostFromAWorkerRunsOnTheMainThread)
{
    auto r = recorder();
    std::atomic<bool> workerDone { false };
    std::atomic<int> runsSeenByWorker { -1 };
    std::thread worker([&] {
        r->performSelectorOnMainThread(&Recorder::onMain, true);
        runsSeenByWorker = r->mainRuns_.load(); // the wait ended after the run
        workerDone = true;
    });
    // Joining first would deadlock: the worker waits for a post that runs only while this thread
    // turns the loop.
    EXPECT_TRUE(eventuallyOnTheMainLoop([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_TRUE(r->ranOnMain_);
    EXPECT_EQ(runsSeenByWorker, 1);
}

TEST_F(RunLoop, WaitingPostFromTheMainThreadRunsAtOnce)
{
    auto r = recorder();
    // The main thread cannot wait for its own loop to turn, so the call has to run directly.
    r->performSelectorOnMainThread(&Recorder::onMain, true);
    EXPECT_EQ(r->mainRuns_, 1);
    r->performSelectorOnMainThread(&Recorder::onMain, false);
    EXPECT_EQ(r->mainRuns_, 1) << "a post without waiting runs on the next pass of the loop";
    loop().runUntilIdle();
    EXPECT_EQ(r->mainRuns_, 2);
}

TEST_F(RunLoop, DroppedWaitingPostReleasesItsWorker)
{
    std::atomic<bool> posted { false };
    std::thread worker([&] {
        loop().post([&] { posted = true; }); // a marker, so we know the worker is about to wait
        loop().postAndWait([] { });
    });
    // Two pending entries mean that the marker and the waiting post are both queued, so discarding
    // now is sure to hit the wait.
    while (loop().pendingCount() < 2)
        std::this_thread::yield();
    loop().discardAll();
    worker.join(); // would hang if the dropped post kept its poster waiting
    EXPECT_FALSE(posted);
}

// A host that waits for its own events (the window's) is told when another
// thread hands the loop work; what the main thread schedules it sees itself.
TEST_F(RunLoop, AWaitingHostIsWokenByWorkFromOtherThreads)
{
    std::atomic<int> wakes { 0 };
    loop().setWakeHandler([&] { ++wakes; });
    loop().post([] { });
    dispatch_after(0.1, [] { });
    EXPECT_EQ(wakes, 0);
    // Each of the two calls from this thread wakes the host once, the delayed one when it is
    // scheduled, not when it is due.
    std::thread([&] {
        loop().post([] { });
        dispatch_after(0.2, [] { });
    }).join();
    EXPECT_EQ(wakes, 2);
    loop().setWakeHandler(nullptr);
    std::thread([&] { loop().post([] { }); }).join();
    EXPECT_EQ(wakes, 2) << "a host that has gone is not called";
}

TEST_F(RunLoop, AbsoluteTimeReadsTheVirtualClock)
{
    double start = CFAbsoluteTimeGetCurrent();
    EXPECT_DOUBLE_EQ(start, VirtualClock::defaultStartTime);
    advance(2.5);
    EXPECT_DOUBLE_EQ(CFAbsoluteTimeGetCurrent() - start, 2.5);
    EXPECT_TRUE(NSRunLoop::isMainThread());
    // Starts out true, so the false below can come only from the worker.
    bool onMain = true;
    std::thread([&] { onMain = NSRunLoop::isMainThread(); }).join();
    EXPECT_FALSE(onMain);
}

} // namespace
