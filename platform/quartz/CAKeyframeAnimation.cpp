/*
 * Blends a list of values over an animation's progress: the progress picks two neighbouring
 * values, is rescaled to the stretch between their key times, bent by that segment's timing
 * function if there is one, and used to interpolate between the two.
 */
#include "platform/quartz/CAKeyframeAnimation.h"

std::shared_ptr<CAKeyframeAnimation> CAKeyframeAnimation::animationWithKeyPath(const std::string& keyPath)
{
    auto animation = alloc_init<CAKeyframeAnimation>();
    animation->setKeyPath(keyPath);
    return animation;
}

std::shared_ptr<CAAnimation> CAKeyframeAnimation::copy() const
{
    auto other = alloc_init<CAKeyframeAnimation>();
    copyPropertyTo(*other);
    other->values_ = values_;
    other->keyTimes_ = keyTimes_;
    other->timingFunctions_ = timingFunctions_;
    return other;
}

CAValue CAKeyframeAnimation::valueAtProgress(double progress, const CAValue& underlying) const
{
    size_t count = values_.size();
    if (count == 0)
        return underlying;
    if (count == 1)
        return values_[0];
    // Key times that do not match the values (missing, too few) are ignored,
    // as if none had been given.
    std::vector<double> times = keyTimes_;
    if (times.size() != count) {
        times.resize(count);
        for (size_t i = 0; i < count; ++i)
            times[i] = double(i) / double(count - 1);
    }
    if (progress <= times.front())
        return values_.front();
    if (progress >= times.back())
        return values_.back();
    size_t segment = 0;
    // Stops at the last segment at the latest, so segment + 1 stays a valid index. With times 0,
    // 0.5, 1 and progress 0.75 it ends at segment 1, and local becomes (0.75 - 0.5) / 0.5 = 0.5.
    while (segment + 2 < count && progress >= times[segment + 1])
        ++segment;
    double span = times[segment + 1] - times[segment];
    double local = span > 0 ? (progress - times[segment]) / span : 1;
    if (segment < timingFunctions_.size() && timingFunctions_[segment])
        local = timingFunctions_[segment]->evaluate(local);
    return CAValueInterpolate(values_[segment], values_[segment + 1], local);
}
