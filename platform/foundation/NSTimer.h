#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>

// A timer on the main run loop. It retains its target (or its block) until it
// is invalidated, as on the phone: the owner of a repeating timer invalidates
// it, a one-shot timer invalidates itself after firing.
//
//   timer_ = NSTimer::scheduledTimerWithTimeInterval(0.4, self<Pins>(), &Pins::tick, true);
//   timer_->invalidate();
class NSTimer : public NSObject {
public:
    template<class T, class U>
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, const std::shared_ptr<T>& target, void (U::*selector)(), bool repeats)
    {
        return schedule(interval, repeats, [target, selector](NSTimer&) { (static_cast<U&>(*target).*selector)(); });
    }
    // The selector receives the timer, as the phone's timer methods do.
    template<class T, class U>
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, const std::shared_ptr<T>& target, void (U::*selector)(NSTimer&), bool repeats)
    {
        return schedule(interval, repeats, [target, selector](NSTimer& timer) { (static_cast<U&>(*target).*selector)(timer); });
    }
    static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, std::function<void(NSTimer&)> block)
    {
        return schedule(interval, repeats, std::move(block));
    }

    // Sends the message now; a one-shot timer is then invalidated. A repeating
    // timer keeps its schedule.
    void fire();
    void invalidate();
    bool isValid() const { return valid_; }
    double timeInterval() const { return interval_; }
    double fireDate() const { return fireDate_; }

private:
    friend class NSRunLoop;
    static std::shared_ptr<NSTimer> schedule(double interval, bool repeats, std::function<void(NSTimer&)> body);
    void fireFromRunLoop();

    std::function<void(NSTimer&)> body_;
    double interval_ { 0 };
    double fireDate_ { 0 };
    // Fire times are anchor + n * interval, so repeated sums do not drift.
    double anchor_ { 0 };
    long fireCount_ { 0 };
    bool repeats_ { false };
    bool valid_ { true };
};
