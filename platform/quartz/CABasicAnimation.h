#pragma once

#include "platform/quartz/CAPropertyAnimation.h"

// From one value to another. A nil end stands for the value beneath the
// animation (normally the model value), so a `toValue` alone animates from the
// present value, and a `fromValue` alone animates back to the model value.
class CABasicAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CABasicAnimation> animationWithKeyPath(const std::string& keyPath);

    const CAValue& fromValue() const { return fromValue_; }
    void setFromValue(CAValue value) { fromValue_ = std::move(value); }
    const CAValue& toValue() const { return toValue_; }
    void setToValue(CAValue value) { toValue_ = std::move(value); }

    std::shared_ptr<CAAnimation> copy() const override;
    CAValue valueAtProgress(double progress, const CAValue& underlying) const override;

private:
    CAValue fromValue_;
    CAValue toValue_;
};
