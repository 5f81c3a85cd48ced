/*
 * Holds a gesture recogniser's touches and drives its state machine. Touches collect in touches_,
 * and changes of state pass through setState, which may turn a beginning down, then stores the
 * state and runs the actions. Once touches_ is empty, resetIfIdle takes the state back to
 * Possible, so a finished gesture can start again after its touches have been removed.
 */
#include "platform/uikit/UIGestureRecognizer.h"

#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

#include <algorithm>

void UIGestureRecognizer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled && (state_ == UIGestureRecognizerStateBegan || state_ == UIGestureRecognizerStateChanged))
        setState(UIGestureRecognizerStateCancelled);
}

CGPoint UIGestureRecognizer::locationOfTouch(size_t index, const UIView* view) const
{
    if (index >= touches_.size())
        return CGPointZero;
    return touches_[index]->locationInView(view);
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const
{
    // Without touches there is nothing to average, and the division below would be by zero.
    if (touches_.empty())
        return CGPointZero;
    CGPoint sum;
    for (auto& touch : touches_) {
        CGPoint p = touch->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    // Touches at (10, 20) and (30, 40) give (20, 30).
    return CGPointMake(sum.x / touches_.size(), sum.y / touches_.size());
}

void UIGestureRecognizer::addTouch(const std::shared_ptr<UITouch>& touch)
{
    if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end())
        touches_.push_back(touch);
}

void UIGestureRecognizer::removeTouch(const UITouch* touch)
{
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [touch](auto& t) { return t.get() == touch; }), touches_.end());
}

bool UIGestureRecognizer::isActive() const
{
    return enabled_ && (state_ == UIGestureRecognizerStatePossible || state_ == UIGestureRecognizerStateBegan || state_ == UIGestureRecognizerStateChanged);
}

void UIGestureRecognizer::resetIfIdle()
{
    if (!touches_.empty())
        return;
    // A gesture still under way when its last touch goes is cancelled first, so its targets hear
    // that it ended before the silent return to Possible.
    if (state_ == UIGestureRecognizerStateBegan || state_ == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateCancelled);
    if (state_ != UIGestureRecognizerStatePossible) {
        state_ = UIGestureRecognizerStatePossible;
        reset();
    }
}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, UIEvent*)
{
    if (state_ == UIGestureRecognizerStateBegan || state_ == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateCancelled);
    else if (state_ == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state)
{
    // Ended straight from Possible is a gesture that never began, such as a tap, so it is asked
    // about here; Ended after Began was asked about already. A refusal leaves Failed and runs no
    // action.
    if (state == UIGestureRecognizerStateBegan || (state == UIGestureRecognizerStateEnded && state_ == UIGestureRecognizerStatePossible)) {
        if (auto delegate = delegate_.lock(); delegate && !delegate->gestureRecognizerShouldBegin(this)) {
            state_ = UIGestureRecognizerStateFailed;
            return;
        }
        if (view_ && !view_->gestureRecognizerShouldBegin(this)) {
            state_ = UIGestureRecognizerStateFailed;
            return;
        }
    }
    state_ = state;
    if (state == UIGestureRecognizerStatePossible || state == UIGestureRecognizerStateFailed)
        return;
    // An action may release this recogniser or add another target: keep holds the object alive
    // through the loop, and the copied list stays valid while actions_ changes.
    auto keep = self<UIGestureRecognizer>();
    auto actions = actions_;
    for (auto& action : actions)
        action(this);
}
