/*
 * Compares the distance between the first two fingers with the distance at the start. touchesBegan
 * records that start, touchesMoved turns later distances into scale and velocity, and reset clears
 * them for the next gesture. The threshold applies only before the pinch begins.
 */
#include "platform/uikit/UIPinchGestureRecognizer.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

namespace {

constexpr CGFloat kPinchThreshold = 4;

} // namespace

CGFloat UIPinchGestureRecognizer::distance() const
{
    if (numberOfTouches() < 2)
        return 0;
    CGPoint a = locationOfTouch(0, nullptr), b = locationOfTouch(1, nullptr);
    return std::hypot(a.x - b.x, a.y - b.y);
}

void UIPinchGestureRecognizer::setScale(CGFloat scale)
{
    // The next moves scale from here.
    CGFloat d = distance();
    // Picks the start distance that makes the present one equal the given scale. At 150 points
    // apart, setScale(1) makes the start 150, so moving to 165 reports 1.1.
    if (d > 0 && scale > 0)
        startDistance_ = d / scale;
    scale_ = scale;
}

void UIPinchGestureRecognizer::touchesBegan(const UITouchSet&, UIEvent*)
{
    if (numberOfTouches() == 2 && state() == UIGestureRecognizerStatePossible) {
        startDistance_ = distance();
        scale_ = 1;
        lastTime_ = NSRunLoop::mainRunLoop().now();
    }
}

void UIPinchGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    // Also keeps the division below from a zero start distance.
    if (numberOfTouches() < 2 || startDistance_ <= 0)
        return;
    CGFloat d = distance();
    double now = NSRunLoop::mainRunLoop().now();
    CGFloat scale = d / startDistance_;
    if (state() == UIGestureRecognizerStatePossible) {
        // From a start of 100, a distance of 103 still waits, while 104 begins with scale 1.04.
        if (std::fabs(d - startDistance_) < kPinchThreshold)
            return;
        velocity_ = 0;
        scale_ = scale;
        lastTime_ = now;
        setState(UIGestureRecognizerStateBegan);
        return;
    }
    double dt = now - lastTime_;
    // Going from 1.04 to 1.10 in 0.02 s is 3 per second; two moves at the same time give 0.
    velocity_ = dt > 0 ? (scale - scale_) / dt : 0;
    scale_ = scale;
    lastTime_ = now;
    setState(UIGestureRecognizerStateChanged);
}

void UIPinchGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*)
{
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
    else if (numberOfTouches() <= 2)
        setState(UIGestureRecognizerStateFailed);
}

void UIPinchGestureRecognizer::reset()
{
    startDistance_ = 0;
    scale_ = 1;
    velocity_ = 0;
}
