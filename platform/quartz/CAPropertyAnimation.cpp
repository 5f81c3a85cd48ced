/*
 * Reads the animated property from the presentation layer, blends it at the current progress and
 * writes it back, answering false and changing nothing when there is no progress.
 */
#include "platform/quartz/CAPropertyAnimation.h"

#include "platform/quartz/CALayer.h"

bool CAPropertyAnimation::applyAt(double time, CALayer& presentation) const
{
    auto progress = progressAt(time);
    if (!progress)
        return false;
    CAValue underlying = presentation.valueForKeyPath(keyPath_);
    CAValue value = valueAtProgress(*progress, underlying);
    return presentation.applyPresentationValue(keyPath_, value);
}

void CAPropertyAnimation::copyPropertyTo(CAPropertyAnimation& other) const
{
    copyTimingTo(other);
    other.keyPath_ = keyPath_;
}
