/*
 * Both clocks answer in reference-date seconds: the real one adds steady-clock time elapsed to a
 * wall time sampled once, and the virtual one moves under the main run loop.
 */
#include "platform/foundation/Clock.h"

#include "platform/foundation/NSRunLoop.h"

MonotonicClock::MonotonicClock()
    : startTick_(std::chrono::steady_clock::now())
{
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    startTime_ = std::chrono::duration<double>(sinceEpoch).count() - kTimeIntervalSince1970;
}

double MonotonicClock::now() const
{
    return startTime_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - startTick_).count();
}

void VirtualClock::advance(double seconds)
{
    // A negative step counts as zero, so time never runs back.
    loop_.runUntilTime(now() + (seconds > 0 ? seconds : 0));
}
