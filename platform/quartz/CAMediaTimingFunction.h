#pragma once

#include "platform/graphics/CGGeometry.h"

#include <array>
#include <memory>

enum class CAMediaTimingFunctionName { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };

inline constexpr CAMediaTimingFunctionName kCAMediaTimingFunctionLinear = CAMediaTimingFunctionName::Linear;
inline constexpr CAMediaTimingFunctionName kCAMediaTimingFunctionEaseIn = CAMediaTimingFunctionName::EaseIn;
inline constexpr CAMediaTimingFunctionName kCAMediaTimingFunctionEaseOut = CAMediaTimingFunctionName::EaseOut;
inline constexpr CAMediaTimingFunctionName kCAMediaTimingFunctionEaseInEaseOut = CAMediaTimingFunctionName::EaseInEaseOut;
inline constexpr CAMediaTimingFunctionName kCAMediaTimingFunctionDefault = CAMediaTimingFunctionName::Default;

// A cubic Bezier curve from (0, 0) to (1, 1) that maps the elapsed fraction of
// an animation to the fraction of the change shown.
class CAMediaTimingFunction {
public:
    static std::shared_ptr<CAMediaTimingFunction> functionWithName(CAMediaTimingFunctionName name);
    static std::shared_ptr<CAMediaTimingFunction> functionWithControlPoints(float c1x, float c1y, float c2x, float c2y);

    CAMediaTimingFunction(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y);

    // The curve's y where its x is `fraction`; fractions outside 0..1 are clamped.
    CGFloat evaluate(CGFloat fraction) const;

private:
    std::array<CGPoint, 2> controlPoints_;
};

using CAMediaTimingFunctionRef = std::shared_ptr<CAMediaTimingFunction>;
