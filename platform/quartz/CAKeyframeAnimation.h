#pragma once

#include "platform/quartz/CAPropertyAnimation.h"

#include <vector>

// Through a list of values at key times (fractions of the duration). Without
// key times the values are spread evenly. Before the first key time the first
// value holds, after the last one the last value; in between, values blend
// linearly unless a segment has a timing function of its own.
class CAKeyframeAnimation : public CAPropertyAnimation {
public:
    static std::shared_ptr<CAKeyframeAnimation> animationWithKeyPath(const std::string& keyPath);

    const std::vector<CAValue>& values() const { return values_; }
    void setValues(std::vector<CAValue> values) { values_ = std::move(values); }
    const std::vector<double>& keyTimes() const { return keyTimes_; }
    void setKeyTimes(std::vector<double> times) { keyTimes_ = std::move(times); }
    // One per segment between values; missing ones are linear.
    const std::vector<CAMediaTimingFunctionRef>& timingFunctions() const { return timingFunctions_; }
    void setTimingFunctions(std::vector<CAMediaTimingFunctionRef> functions) { timingFunctions_ = std::move(functions); }

    std::shared_ptr<CAAnimation> copy() const override;
    CAValue valueAtProgress(double progress, const CAValue& underlying) const override;

private:
    std::vector<CAValue> values_;
    std::vector<double> keyTimes_;
    std::vector<CAMediaTimingFunctionRef> timingFunctions_;
};
