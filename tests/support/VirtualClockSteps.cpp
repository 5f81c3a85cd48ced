/*
 * Moves the main run loop's virtual clock while keeping it in step with real background threads.
 * Both public functions alternate between letting virtual time pass and a shared catch-up that
 * waits in real time. One goes in fixed steps and tests a condition after each; the other goes
 * from one due time to the next.
 */
#include "VirtualClockSteps.h"

#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSRunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr double kStep = 0.05;
constexpr double kRealTimeLimit = 120;

// Runs the main loop until `done` or until no background work is left, and
// what that work posted on its way out; answers done().
bool catchUpWithTheThreads(const std::function<bool()>& done)
{
    auto& loop = NSRunLoop::mainRunLoop();
    BackgroundWork::Watch watch;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRealTimeLimit);
    for (;;) {
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        bool caughtUp = loop.runUntil([&] { return done() || BackgroundWork::outstanding() == 0; }, left > 0 ? left : 0);
        // Results posted just before the work ended, and any work they start.
        loop.runUntilIdle();
        if (done())
            return true;
        // With no work left, only the clock can still bring the condition about, so the caller
        // takes over. Work started by the idle run sends the loop round again under the same
        // deadline.
        if (BackgroundWork::outstanding() == 0)
            return false;
        if (!caughtUp) {
            ADD_FAILURE() << BackgroundWork::outstanding() << " piece(s) of background work did not end within "
                          << kRealTimeLimit << " s of real time";
            return false;
        }
    }
}

} // namespace

bool stepVirtualClockUntil(const std::function<bool()>& done, double limit)
{
    auto& loop = NSRunLoop::mainRunLoop();
    for (double elapsed = 0; elapsed < limit; elapsed += kStep) {
        loop.runFor(kStep);
        if (catchUpWithTheThreads(done))
            return true;
    }
    return done();
}

void advanceVirtualClockWithTheThreads(double seconds)
{
    auto& loop = NSRunLoop::mainRunLoop();
    double target = loop.now() + std::max(0.0, seconds);
    auto never = [] { return false; };
    for (;;) {
        catchUpWithTheThreads(never);
        auto next = loop.nextDueTime();
        if (!next || *next > target)
            break;
        // A due time already past is raised to now, so the clock is not asked to go back: due at
        // 2.0 with now at 2.5 runs until 2.5.
        loop.runUntilTime(std::max(*next, loop.now()));
    }
    loop.runUntilTime(target);
    catchUpWithTheThreads(never);
}
