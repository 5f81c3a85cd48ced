/*
 * Measures a stroke from its starting point and judges it while the fingers are still moving, so a
 * swipe is recognised before they lift. touchesBegan records place and time, touchesMoved
 * recognises, fails or waits, and touchesEnded fails a stroke that is still undecided.
 */
#include "platform/uikit/UISwipeGestureRecognizer.h"

#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

namespace {

// How far a stroke must go, how little it may stray, and how long it may take.
constexpr CGFloat kMinimumDistance = 50;
constexpr CGFloat kMaximumStray = 40;
constexpr double kMaximumDuration = 0.5;

} // namespace

void UISwipeGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (numberOfTouches() > touchesRequired_) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    // Recorded again as each further finger lands, so a two-finger stroke is measured from the
    // arrival of the second.
    start_ = locationInView(nullptr);
    startTime_ = event ? event->timestamp() : 0;
}

void UISwipeGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent* event)
{
    if (numberOfTouches() != touchesRequired_)
        return;
    if (event && event->timestamp() - startTime_ > kMaximumDuration) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    CGPoint p = locationInView(nullptr);
    CGFloat dx = p.x - start_.x, dy = p.y - start_.y;
    unsigned found = 0;
    // A move of 60 across and 10 down counts as right; 30 across and 10 down is still too short
    // and waits for more.
    if (std::fabs(dx) >= kMinimumDistance && std::fabs(dy) <= kMaximumStray)
        found = dx > 0 ? UISwipeGestureRecognizerDirectionRight : UISwipeGestureRecognizerDirectionLeft;
    else if (std::fabs(dy) >= kMinimumDistance && std::fabs(dx) <= kMaximumStray)
        found = dy > 0 ? UISwipeGestureRecognizerDirectionDown : UISwipeGestureRecognizerDirectionUp;
    else if (std::fabs(dx) > kMaximumStray && std::fabs(dy) > kMaximumStray)
        setState(UIGestureRecognizerStateFailed);
    // The wanted directions are a mask, so one shared bit is enough. A clear stroke in another
    // direction fails at once.
    if (found && (found & direction_))
        setState(UIGestureRecognizerStateRecognized);
    else if (found)
        setState(UIGestureRecognizerStateFailed);
}

void UISwipeGestureRecognizer::touchesEnded(const UITouchSet&, UIEvent*)
{
    if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}
