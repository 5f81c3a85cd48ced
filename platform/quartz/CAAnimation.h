#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CAAnimationDelegate.h"
#include "platform/quartz/CAMediaTimingFunction.h"

#include <cmath>
#include <memory>
#include <optional>

class CALayer;

enum class CAFillMode { Removed, Forwards, Backwards, Both };
inline constexpr CAFillMode kCAFillModeRemoved = CAFillMode::Removed;
inline constexpr CAFillMode kCAFillModeForwards = CAFillMode::Forwards;
inline constexpr CAFillMode kCAFillModeBackwards = CAFillMode::Backwards;
inline constexpr CAFillMode kCAFillModeBoth = CAFillMode::Both;

// Clock steps that add up to a duration may fall a rounding error short of it
// (0.1 + 0.2 != 0.3); times this close to a start or an end count as reached.
inline constexpr double kCAAnimationTimeTolerance = 1e-6;

// A repeat count that never runs out.
inline constexpr float kCARepeatForever = HUGE_VALF;

// The timing every layer animation shares. Times are seconds on the main run
// loop's clock (CACurrentMediaTime). A layer keeps a copy of the animation it
// is given, so changing an animation after adding it changes nothing on screen.
class CAAnimation : public NSObject {
public:
    // Zero means the platform's default of 0.25 s.
    double duration() const { return duration_; }
    void setDuration(double duration) { duration_ = duration; }
    // Clock time at which the animation starts; 0 means when it is added
    // (a delay is CACurrentMediaTime() + delay).
    double beginTime() const { return beginTime_; }
    void setBeginTime(double time) { beginTime_ = time; }
    // 0 plays once; fractions play part of the last pass.
    float repeatCount() const { return repeatCount_; }
    void setRepeatCount(float count) { repeatCount_ = count; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
    CAFillMode fillMode() const { return fillMode_; }
    void setFillMode(CAFillMode mode) { fillMode_ = mode; }
    // Null is linear.
    const CAMediaTimingFunctionRef& timingFunction() const { return timingFunction_; }
    void setTimingFunction(CAMediaTimingFunctionRef function) { timingFunction_ = std::move(function); }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
    // Retained, as on the phone, until the animation has stopped.
    const std::shared_ptr<CAAnimationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<CAAnimationDelegate> delegate) { delegate_ = std::move(delegate); }

    // An independent copy with the same settings.
    virtual std::shared_ptr<CAAnimation> copy() const = 0;

    // The length of one pass (duration, or its default).
    double effectiveDuration() const { return duration_ > 0 ? duration_ : 0.25; }
    // From beginTime to the end of the last pass; infinite when it repeats forever.
    double activeDuration() const;
    // The eased progress (0 at the start of a pass, 1 at its end) at a clock
    // time, or nothing when the animation has no effect then (before its start
    // or after its end without the matching fill mode).
    std::optional<double> progressAt(double time) const;
    // Writes the animated value at `time` into a presentation layer; false when
    // the animation has no effect then.
    virtual bool applyAt(double time, CALayer& presentation) const = 0;

protected:
    void copyTimingTo(CAAnimation& other) const;

private:
    double duration_ { 0 };
    double beginTime_ { 0 };
    float repeatCount_ { 0 };
    bool autoreverses_ { false };
    CAFillMode fillMode_ { CAFillMode::Removed };
    CAMediaTimingFunctionRef timingFunction_;
    bool removedOnCompletion_ { true };
    std::shared_ptr<CAAnimationDelegate> delegate_;
};

using CAAnimationRef = std::shared_ptr<CAAnimation>;
