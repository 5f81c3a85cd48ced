/*
 * Counts fingers and finished taps across the touch callbacks until enough taps are made or the
 * gesture fails. touchesBegan adds fingers, touchesEnded turns a full set into one tap, and
 * failLater starts a timer that clears the counts if no further tap comes. A new touch or a new
 * timer raises generation_, so an older timer finds a different number and does nothing.
 */
#include "platform/uikit/UITapGestureRecognizer.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

namespace {

// A finger that travels further is not tapping; a next tap must come sooner.
constexpr CGFloat kTapSlop = 10;
constexpr double kNextTapWindow = 0.35;

} // namespace

void UITapGestureRecognizer::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    generation_++;
    fingersSeen_ += static_cast<unsigned>(touches.count());
    if (numberOfTouches() > touchesRequired_) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    if (numberOfTouches() == touches.count() && tapsDone_ == 0)
        start_ = locationInView(nullptr);
}

void UITapGestureRecognizer::touchesMoved(const UITouchSet&, UIEvent*)
{
    CGPoint p = locationInView(nullptr);
    if (std::hypot(p.x - start_.x, p.y - start_.y) > kTapSlop)
        setState(UIGestureRecognizerStateFailed);
}

void UITapGestureRecognizer::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    if (numberOfTouches() > touches.count())
        return; // more fingers still down
    // Counts fingers as they landed: with two required, a lone finger gives 1 and fails.
    if (fingersSeen_ != touchesRequired_) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    fingersSeen_ = 0;
    tapsDone_++;
    if (tapsDone_ >= tapsRequired_) {
        setState(UIGestureRecognizerStateRecognized);
        return;
    }
    failLater();
}

void UITapGestureRecognizer::failLater()
{
    unsigned generation = ++generation_;
    // Weak, so a pending timer does not keep the recognizer alive.
    std::weak_ptr<UITapGestureRecognizer> weak = self<UITapGestureRecognizer>();
    NSRunLoop::mainRunLoop().dispatchAfter(kNextTapWindow, [weak, generation] {
        auto recognizer = weak.lock();
        if (recognizer && recognizer->generation_ == generation && recognizer->state() == UIGestureRecognizerStatePossible)
            recognizer->reset();
    });
}

void UITapGestureRecognizer::reset()
{
    tapsDone_ = 0;
    fingersSeen_ = 0;
}
