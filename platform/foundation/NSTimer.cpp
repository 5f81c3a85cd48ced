#include "platform/foundation/NSTimer.h"

#include "platform/foundation/NSRunLoop.h"

#include <cmath>

namespace {
// The phone's floor for a timer's interval; a zero interval would spin.
constexpr double kMinimumInterval = 0.0001;
}

std::shared_ptr<NSTimer> NSTimer::schedule(double interval, bool repeats, std::function<void(NSTimer&)> body)
{
    auto timer = alloc<NSTimer>();
    timer->interval_ = interval > kMinimumInterval ? interval : kMinimumInterval;
    timer->repeats_ = repeats;
    timer->body_ = std::move(body);
    auto& loop = NSRunLoop::mainRunLoop();
    timer->anchor_ = loop.now();
    timer->fireCount_ = 1;
    timer->fireDate_ = timer->anchor_ + timer->interval_;
    loop.addTimer(timer, timer->fireDate_);
    return timer;
}

void NSTimer::fire()
{
    if (!valid_)
        return;
    auto keepAlive = self<NSTimer>();
    // A copy, because the body may invalidate the timer and so drop body_.
    auto body = body_;
    body(*this);
    if (!repeats_)
        invalidate();
}

void NSTimer::fireFromRunLoop()
{
    if (!valid_)
        return;
    auto keepAlive = self<NSTimer>();
    auto body = body_;
    body(*this);
    if (!repeats_) {
        invalidate();
        return;
    }
    if (!valid_)
        return;
    auto& loop = NSRunLoop::mainRunLoop();
    double now = loop.now();
    ++fireCount_;
    // A loop that ran late skips the missed fires rather than bursting them.
    double next = anchor_ + fireCount_ * interval_;
    if (next < now) {
        fireCount_ = static_cast<long>(std::ceil((now - anchor_) / interval_));
        next = anchor_ + fireCount_ * interval_;
    }
    fireDate_ = next;
    loop.addTimer(keepAlive, next);
}

void NSTimer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    // The loop's entry may be the last reference to this timer.
    auto keepAlive = weak_from_this().lock();
    // Dropping the body releases the target; the loop drops its entry.
    auto body = std::move(body_);
    body_ = nullptr;
    NSRunLoop::mainRunLoop().removeTimer(this);
}
