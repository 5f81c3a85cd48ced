/*
 * Builds, copies and evaluates a two-ended animation, storing nil ends as they are and filling
 * them in at each evaluation.
 */
#include "platform/quartz/CABasicAnimation.h"

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(const std::string& keyPath)
{
    auto animation = alloc_init<CABasicAnimation>();
    animation->setKeyPath(keyPath);
    return animation;
}

std::shared_ptr<CAAnimation> CABasicAnimation::copy() const
{
    auto other = alloc_init<CABasicAnimation>();
    copyPropertyTo(*other);
    // A nil end stays nil in the copy, which then follows its own underlying value.
    other->fromValue_ = fromValue_;
    other->toValue_ = toValue_;
    return other;
}

CAValue CABasicAnimation::valueAtProgress(double progress, const CAValue& underlying) const
{
    // With from nil, to 10 and underlying 4, this interpolates 4 to 10.
    const CAValue& from = CAValueIsNil(fromValue_) ? underlying : fromValue_;
    const CAValue& to = CAValueIsNil(toValue_) ? underlying : toValue_;
    return CAValueInterpolate(from, to, progress);
}
