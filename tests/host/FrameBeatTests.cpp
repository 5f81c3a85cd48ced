// The window loop's beat, on time points of its own rather than the clock.

#include "platform/host/DisplayFrame.h"
#include "platform/host/FrameBeat.h"
#include "platform/host/HeadlessHost.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using std::chrono::milliseconds;

TEST(FrameBeat, TheWaitEndsAtTheFrameEndOrWhenWorkFallsDueSooner)
{
    const FrameBeat::Clock::time_point start {};
    struct Case {
        const char* name;
        milliseconds now;
        std::optional<double> dueIn;
        int wait;
    };
    const Case cases[] = {
        { "nothing scheduled: the frame's end, rounded up", milliseconds(0), std::nullopt, 17 },
        { "later in the frame", milliseconds(10), std::nullopt, 7 },
        { "a timer due before the frame ends", milliseconds(0), 0.002, 2 },
        { "a timer due within the next millisecond", milliseconds(5), 0.0002, 1 },
        { "a timer due after the frame ends", milliseconds(0), 0.5, 17 },
        { "a timer due now", milliseconds(3), 0.0, 0 },
        { "a timer overdue", milliseconds(3), -0.25, 0 },
        { "the frame's end has passed", milliseconds(20), std::nullopt, 0 },
        { "the frame's end has passed, a timer due later", milliseconds(20), 0.004, 0 },
    };
    for (auto& c : cases) {
        FrameBeat beat(start);
        EXPECT_EQ(beat.millisecondsToWait(start + c.now, c.dueIn), c.wait) << c.name;
    }
}

TEST(FrameBeat, FramesKeepTheirBeatAndALateTurnStartsAWholeFrame)
{
    const FrameBeat::Clock::time_point start {};
    FrameBeat beat(start);
    EXPECT_FALSE(beat.frameEnded(start + milliseconds(16)));
    EXPECT_TRUE(beat.frameEnded(start + kDisplayFrame));

    // Drawing cost a few milliseconds past the frame's end: the next frame
    // still ends a beat after this one, not a beat after the drawing.
    beat.nextFrame(start + milliseconds(19));
    EXPECT_EQ(beat.frameEnd(), start + 2 * kDisplayFrame);
    // A turn that ran past the next frame's end as well starts afresh.
    beat.nextFrame(start + milliseconds(70));
    EXPECT_EQ(beat.frameEnd(), start + milliseconds(70) + kDisplayFrame);
}

// The window's wait hands over what the run loop has scheduled: a loop that
// left its timers out would wait the whole frame and run them late.
TEST(FrameBeat, TheWindowWaitsUntilTheRunLoopsNextTimerOrStep)
{
    HeadlessHost host;
    host.runLoop();
    auto& loop = NSRunLoop::mainRunLoop();
    const FrameBeat::Clock::time_point start {};
    FrameBeat beat(start);
    EXPECT_EQ(beat.millisecondsToWait(start, loop), 17) << "nothing scheduled";

    // Due times half-way through a millisecond: the clock's seconds since
    // 2001 carry a tenth of a microsecond's rounding.
    auto late = NSTimer::scheduledTimerWithTimeInterval(0.5, false, [](NSTimer&) { });
    EXPECT_EQ(beat.millisecondsToWait(start, loop), 17) << "a timer due after the frame ends";
    auto soon = NSTimer::scheduledTimerWithTimeInterval(0.0045, true, [](NSTimer&) { });
    EXPECT_EQ(beat.millisecondsToWait(start, loop), 5) << "a timer due within the frame";
    loop.dispatchAfter(0.0025, [] { });
    EXPECT_EQ(beat.millisecondsToWait(start + milliseconds(1), loop), 3) << "a delayed step due sooner still";

    host.advance(0.0045);
    EXPECT_EQ(beat.millisecondsToWait(start, loop), 5) << "the repeating timer's next fire";
    soon->invalidate();
    late->invalidate();
}

} // namespace
