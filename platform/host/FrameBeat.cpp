/*
 * Tracks when the current display frame ends and turns the time left, or a sooner timer, into a
 * wait.
 */
#include "platform/host/FrameBeat.h"

#include "platform/host/DisplayFrame.h"

#include "platform/foundation/NSRunLoop.h"

#include <algorithm>

FrameBeat::FrameBeat(Clock::time_point start)
    : frameEnd_(start + kDisplayFrame)
{
}

int FrameBeat::millisecondsToWait(Clock::time_point now, std::optional<double> dueIn) const
{
    auto until = frameEnd_;
    // Work that is overdue counts as due now, giving a wait of 0.
    if (dueIn)
        until = std::min(until, now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::max(0.0, *dueIn))));
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return static_cast<int>(std::max<decltype(left)>(left, 0));
}

int FrameBeat::millisecondsToWait(Clock::time_point now, const NSRunLoop& loop) const
{
    std::optional<double> dueIn;
    if (auto due = loop.nextDueTime())
        dueIn = *due - loop.now();
    return millisecondsToWait(now, dueIn);
}

void FrameBeat::nextFrame(Clock::time_point now)
{
    // With a frame end at 100 ms, a turn ending at 105 gives 116.667 and keeps the beat; one
    // ending at 130 gives 146.667.
    frameEnd_ = frameEnd_ + kDisplayFrame > now ? frameEnd_ + kDisplayFrame : now + kDisplayFrame;
}
