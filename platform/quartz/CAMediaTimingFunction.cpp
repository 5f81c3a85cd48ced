/*
 * Eases a fraction by finding the parameter t at which the curve's x equals it, then taking the
 * curve's y at that t. The named curves and the given control points all end in the one
 * constructor, which clamps x but leaves y free, so a result may pass below 0 or above 1. With
 * both x values in 0..1 the curve's x never falls as t grows, and the bisection in evaluate relies
 * on that.
 */
#include "platform/quartz/CAMediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace {

// One coordinate of the Bezier curve with ends 0 and 1 at parameter t.
CGFloat bezier(CGFloat p1, CGFloat p2, CGFloat t)
{
    CGFloat u = 1 - t;
    // The end at 0 adds no term and the end at 1 adds t * t * t. With 0.42 and 0.58 at t = 0.5
    // this is 0.1575 + 0.2175 + 0.125 = 0.5.
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

CGFloat bezierSlope(CGFloat p1, CGFloat p2, CGFloat t)
{
    CGFloat u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithName(CAMediaTimingFunctionName name)
{
    switch (name) {
    case CAMediaTimingFunctionName::Linear:
        // These points make x and y the same polynomial, so evaluate gives back its fraction, to
        // within the solver's tolerance.
        return std::make_shared<CAMediaTimingFunction>(0, 0, 1, 1);
    case CAMediaTimingFunctionName::EaseIn:
        return std::make_shared<CAMediaTimingFunction>(0.42, 0, 1, 1);
    case CAMediaTimingFunctionName::EaseOut:
        return std::make_shared<CAMediaTimingFunction>(0, 0, 0.58, 1);
    case CAMediaTimingFunctionName::EaseInEaseOut:
        return std::make_shared<CAMediaTimingFunction>(0.42, 0, 0.58, 1);
    case CAMediaTimingFunctionName::Default:
        break;
    }
    return std::make_shared<CAMediaTimingFunction>(0.25, 0.1, 0.25, 1);
}

std::shared_ptr<CAMediaTimingFunction> CAMediaTimingFunction::functionWithControlPoints(float c1x, float c1y, float c2x, float c2y)
{
    return std::make_shared<CAMediaTimingFunction>(c1x, c1y, c2x, c2y);
}

CAMediaTimingFunction::CAMediaTimingFunction(CGFloat c1x, CGFloat c1y, CGFloat c2x, CGFloat c2y)
    // x outside 0..1 would make the curve run backwards in time.
    : controlPoints_ { { { std::clamp<CGFloat>(c1x, 0, 1), c1y }, { std::clamp<CGFloat>(c2x, 0, 1), c2y } } }
{
}

CGFloat CAMediaTimingFunction::evaluate(CGFloat fraction) const
{
    CGFloat x = std::clamp<CGFloat>(fraction, 0, 1);
    CGFloat x1 = controlPoints_[0].x, x2 = controlPoints_[1].x;
    // Newton's method first; bisection where the slope is too flat to trust.
    CGFloat t = x;
    for (int i = 0; i < 8; ++i) {
        CGFloat error = bezier(x1, x2, t) - x;
        if (std::fabs(error) < 1e-9)
            return bezier(controlPoints_[0].y, controlPoints_[1].y, t);
        CGFloat slope = bezierSlope(x1, x2, t);
        if (std::fabs(slope) < 1e-6)
            break;
        // For the linear curve at 0.25 the first error is -0.09375 and the slope 1.125, so t moves
        // from 0.25 to about 0.333.
        t -= error / slope;
        if (t < 0 || t > 1)
            break;
    }
    // Starts over from the full interval, as Newton's last t may lie outside it.
    CGFloat low = 0, high = 1;
    t = x;
    for (int i = 0; i < 60; ++i) {
        CGFloat value = bezier(x1, x2, t);
        if (std::fabs(value - x) < 1e-9)
            break;
        if (value < x)
            low = t;
        else
            high = t;
        t = (low + high) / 2;
    }
    return bezier(controlPoints_[0].y, controlPoints_[1].y, t);
}
