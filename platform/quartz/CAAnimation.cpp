/*
 * Turns a clock time into eased progress: the elapsed time is checked against the active span,
 * folded into a single pass, mirrored on the way back and eased last.
 */
#include "platform/quartz/CAAnimation.h"

#include <algorithm>
#include <limits>

double CAAnimation::activeDuration() const
{
    if (std::isinf(repeatCount_))
        return std::numeric_limits<double>::infinity();
    double pass = effectiveDuration() * (autoreverses_ ? 2 : 1);
    // A negative count, like zero, plays once.
    return pass * (repeatCount_ > 0 ? repeatCount_ : 1);
}

std::optional<double> CAAnimation::progressAt(double time) const
{
    double duration = effectiveDuration();
    double pass = duration * (autoreverses_ ? 2 : 1);
    double active = activeDuration();
    double elapsed = time - beginTime_;
    double withinPass;
    if (elapsed < -kCAAnimationTimeTolerance) {
        if (fillMode_ != CAFillMode::Backwards && fillMode_ != CAFillMode::Both)
            return std::nullopt;
        withinPass = 0;
    } else if (elapsed >= active - kCAAnimationTimeTolerance) {
        if (fillMode_ != CAFillMode::Forwards && fillMode_ != CAFillMode::Both)
            return std::nullopt;
        // Held at the end of the last pass, which may be a partial one.
        double passes = active / pass;
        // With 1 s passes and a count of 2.5, partial is 0.5 and the hold is at 0.5 s; a whole
        // count leaves 0, which must mean a full pass, not its start.
        double partial = passes - std::floor(passes);
        withinPass = partial > 0 ? partial * pass : pass;
    } else {
        withinPass = std::fmod(std::max(elapsed, 0.0), pass);
    }
    // Autoreversing over 1 s makes a 2 s pass: 1.5 s in gives (2 - 1.5) / 1 = 0.5, and the pass
    // ends at 0.
    double fraction = withinPass <= duration ? withinPass / duration : (pass - withinPass) / duration;
    fraction = std::clamp(fraction, 0.0, 1.0);
    return timingFunction_ ? timingFunction_->evaluate(fraction) : fraction;
}

// The delegate is shared with the copy, not cloned.
void CAAnimation::copyTimingTo(CAAnimation& other) const
{
    other.duration_ = duration_;
    other.beginTime_ = beginTime_;
    other.repeatCount_ = repeatCount_;
    other.autoreverses_ = autoreverses_;
    other.fillMode_ = fillMode_;
    other.timingFunction_ = timingFunction_;
    other.removedOnCompletion_ = removedOnCompletion_;
    other.delegate_ = delegate_;
}
