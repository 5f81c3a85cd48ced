#pragma once

#include "platform/quartz/CAPropertyAnimation.h"

#include <vector>

enum class CAAnimationCalculationMode { Linear, Discrete, Paced, Cubic, CubicPaced };
inline constexpr CAAnimationCalculationMode kCAAnimationLinear = CAAnimationCalculationMode::Linear;
inline constexpr CAAnimationCalculationMode kCAAnimationDiscrete = CAAnimationCalculationMode::Discrete;
inline constexpr CAAnimationCalculationMode kCAAnimationPaced = CAAnimationCalculationMode::Paced;
inline constexpr CAAnimationCalculationMode kCAAnimationCubic = CAAnimationCalculationMode::Cubic;
inline constexpr CAAnimationCalculationMode kCAAnimationCubicPaced = CAAnimationCalculationMode::CubicPaced;

// Through a list of values at key times (fractions of the duration). Without
// key times the values are spread evenly. Before the first key time the first
// value holds, after the last one the last value. Paced and cubic modes are
// played as linear.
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
    CAAnimationCalculationMode calculationMode() const { return calculationMode_; }
    void setCalculationMode(CAAnimationCalculationMode mode) { calculationMode_ = mode; }

    std::shared_ptr<CAAnimation> copy() const override;
    CAValue valueAtProgress(double progress, const CAValue& underlying) const override;

private:
    std::vector<CAValue> values_;
    std::vector<double> keyTimes_;
    std::vector<CAMediaTimingFunctionRef> timingFunctions_;
    CAAnimationCalculationMode calculationMode_ { CAAnimationCalculationMode::Linear };
};
