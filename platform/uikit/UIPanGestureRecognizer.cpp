/*
 * Tracks the centroid of the fingers in window coordinates and derives both results from it. The
 * translation is the newest sample minus origin_, and the velocity is the newest sample minus the
 * oldest one kept, over their time. When fingers join or leave, rebase moves origin_ so that the
 * translation carries on unbroken. Conversion to a view's coordinates happens when a result is
 * read.
 */
#include "platform/uikit/UIPanGestureRecognizer.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

#include <cmath>

namespace {

constexpr CGFloat kPanThreshold = 10;
// The velocity is measured over the last moments of the drag.
constexpr double kVelocityWindow = 0.1;

// A vector in window coordinates, expressed in a view's coordinates.
CGPoint vectorInView(CGPoint vector, const UIView* view)
{
    if (!view)
        return vector;
    // Converting both ends and subtracting cancels the view's offset, which must not be added to a
    // translation or velocity, but keeps any scaling.
    CGPoint a = view->convertPointFromView(CGPointZero, nullptr);
    CGPoint b = view->convertPointFromView(vector, nullptr);
    return CGPointMake(b.x - a.x, b.y - a.y);
}

} // namespace

void UIPanGestureRecognizer::rebase()
{
    // Keep the translation where it was while the centroid jumps.
    CGPoint last = samples_.empty() ? origin_ : samples_.back().point;
    CGPoint translation = CGPointMake(last.x - origin_.x, last.y - origin_.y);
    CGPoint c = centroid();
    // With origin x 100 and last x 130, the translation is 30; if a new finger moves the centroid
    // to 180, the origin becomes 150 and the translation is still 30.
    origin_ = CGPointMake(c.x - translation.x, c.y - translation.y);
    // Old samples would make the centroid's jump count as speed.
    samples_.clear();
    samples_.push_back({ NSRunLoop::mainRunLoop().now(), c });
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (numberOfTouches() > maximumTouches_) {
        if (state() == UIGestureRecognizerStatePossible)
            setState(UIGestureRecognizerStateFailed);
        return;
    }
    // Every finger down is new, so the drag starts here with no translation.
    if (numberOfTouches() == touches.count()) {
        origin_ = centroid();
        samples_.clear();
        samples_.push_back({ NSRunLoop::mainRunLoop().now(), origin_ });
        return;
    }
    rebase();
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    double now = NSRunLoop::mainRunLoop().now();
    CGPoint c = centroid();
    samples_.push_back({ now, c });
    // Two samples stay however old they are, so a velocity can still be computed after a pause.
    // With samples at 0, 0.05, 0.12 and 0.20 s, the first two go.
    while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow)
        samples_.pop_front();
    if (state() == UIGestureRecognizerStatePossible) {
        if (numberOfTouches() < minimumTouches_)
            return;
        // origin_ is not moved when the pan begins, so the first translation reported already
        // includes these 10 points.
        if (std::hypot(c.x - origin_.x, c.y - origin_.y) < kPanThreshold)
            return;
        setState(UIGestureRecognizerStateBegan);
        return;
    }
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateChanged);
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    bool last = numberOfTouches() <= touches.count();
    if (!last) {
        // Re-measure from the fingers that stay.
        for (auto& touch : touches)
            removeTouch(touch.get());
        rebase();
        return;
    }
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
    else
        setState(UIGestureRecognizerStateFailed);
}

void UIPanGestureRecognizer::reset()
{
    samples_.clear();
    origin_ = CGPointZero;
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView* view) const
{
    CGPoint c = samples_.empty() ? origin_ : samples_.back().point;
    return vectorInView(CGPointMake(c.x - origin_.x, c.y - origin_.y), view);
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView* view) const
{
    if (samples_.size() < 2)
        return CGPointZero;
    const auto& first = samples_.front();
    const auto& last = samples_.back();
    double dt = last.time - first.time;
    if (dt <= 0)
        return CGPointZero;
    // 30 points in 0.1 s give 300 points per second.
    return vectorInView(CGPointMake((last.point.x - first.point.x) / dt, (last.point.y - first.point.y) / dt), view);
}
