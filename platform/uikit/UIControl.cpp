/*
 * Turns the touches of a view into tracking calls and control events. touchesBegan takes one touch
 * and asks beginTrackingWithTouch; moves, the lift and a cancel act on that touch alone and send
 * their events through sendActions. trackedTouch_ is set until the touch ends or is cancelled,
 * tracking_ only while it is accepted, so a refused touch still keeps other fingers out. Targets
 * are held weakly, so a dead one gets no calls.
 */
#include "platform/uikit/UIControl.h"

#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>

namespace {

// How far beyond its bounds a finger still counts as inside a control.
constexpr CGFloat kTrackingMargin = 70;

UIControl::BeginTrackingGate& gate()
{
    static UIControl::BeginTrackingGate installed;
    return installed;
}

} // namespace

void UIControl::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
}

void UIControl::setBeginTrackingGate(BeginTrackingGate installed) { gate() = std::move(installed); }

void UIControl::addAction(const std::shared_ptr<NSObject>& target, Selector selector, unsigned events, Call call)
{
    for (auto& action : actions_) {
        // Adding the same pair again widens its mask, as in 1 | 64 = 65, so one event doesn't call
        // it twice. The expired check matters because a new object can get a dead one's address,
        // and the old entry's weak pointer would never reach it.
        if (action.identity == target.get() && action.selector == selector && !action.target.expired()) {
            action.events |= events;
            return;
        }
    }
    actions_.push_back({ target, target.get(), std::move(selector), events, std::move(call) });
}

void UIControl::removeAction(const NSObject* target, const Selector& selector, unsigned events)
{
    // Clears only the given bits: 65 without 1 leaves 64, and the action stays. Entries left with
    // 0, or with a dead target, are dropped below.
    for (auto& action : actions_)
        if (action.identity == target && action.selector == selector)
            action.events &= ~events;
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](auto& a) { return a.events == 0 || a.target.expired(); }), actions_.end());
}

void UIControl::removeTarget(const NSObject* target, unsigned events)
{
    // A null target matches every action.
    for (auto& action : actions_)
        if (!target || action.identity == target)
            action.events &= ~events;
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](auto& a) { return a.events == 0 || a.target.expired(); }), actions_.end());
}

unsigned UIControl::allControlEvents() const
{
    unsigned events = 0;
    for (auto& action : actions_)
        if (!action.target.expired())
            events |= action.events;
    return events;
}

std::vector<std::shared_ptr<NSObject>> UIControl::allTargets() const
{
    std::vector<std::shared_ptr<NSObject>> targets;
    // A target with several actions is listed once.
    for (auto& action : actions_)
        if (auto target = action.target.lock(); target && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
    return targets;
}

void UIControl::sendActionsForControlEvents(unsigned events) { sendActions(events, nullptr); }

void UIControl::sendActions(unsigned events, UIEvent* event)
{
    auto keep = self<UIControl>();
    // A snapshot: an action may add or remove targets.
    auto actions = actions_;
    for (auto& action : actions) {
        // One shared bit is enough, and the action runs once however many match: touch-down with
        // its repeat, 1 | 2 = 3, gives one call.
        if (!(action.events & events))
            continue;
        if (auto target = action.target.lock())
            action.call(*target, this, event);
    }
}

void UIControl::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // Tracking isn't stopped here, so a touch already accepted still gets its moves and its final
    // event.
    if (!enabled)
        setHighlighted(false);
    setNeedsDisplay();
}

void UIControl::setSelected(bool selected)
{
    selected_ = selected;
    setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    setNeedsDisplay();
}

unsigned UIControl::state() const
{
    unsigned state = UIControlStateNormal;
    if (highlighted_)
        state |= UIControlStateHighlighted;
    if (!enabled_)
        state |= UIControlStateDisabled;
    if (selected_)
        state |= UIControlStateSelected;
    return state;
}

bool UIControl::beginTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    return !gate() || gate()(*this, touch, event);
}

bool UIControl::isInsideForTracking(CGPoint point) const
{
    // A negative inset grows the rectangle: a control 100 wide from 0 accepts x from -70 up to
    // 170.
    return CGRectContainsPoint(CGRectInset(bounds(), -kTrackingMargin, -kTrackingMargin), point);
}

void UIControl::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (!enabled_) {
        UIView::touchesBegan(touches, event);
        return;
    }
    if (trackedTouch_)
        return;
    auto keep = self<UIControl>();
    UITouch* touch = touches.anyObject();
    trackedTouch_ = touch;
    touchInside_ = true;
    tracking_ = beginTrackingWithTouch(touch, event);
    if (!tracking_) {
        touchInside_ = false;
        return;
    }
    setHighlighted(true);
    unsigned events = UIControlEventTouchDown;
    if (touch->tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    sendActions(events, event);
}

void UIControl::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (!enabled_ && !tracking_) {
        UIView::touchesMoved(touches, event);
        return;
    }
    if (!tracking_ || !touches.containsObject(trackedTouch_))
        return;
    auto keep = self<UIControl>();
    UITouch* touch = const_cast<UITouch*>(trackedTouch_);
    bool wasInside = touchInside_;
    touchInside_ = isInsideForTracking(touch->locationInView(this));
    setHighlighted(touchInside_);
    // Asked before the event goes out but acted on after it, so the last tracked move still sends
    // its drag event.
    bool goOn = continueTrackingWithTouch(touch, event);
    unsigned events;
    // With a control 100 wide, moving from x 160 to 180 is an exit, going on to 190 is outside,
    // and coming back to 150 is an enter.
    if (wasInside && touchInside_)
        events = UIControlEventTouchDragInside;
    else if (touchInside_)
        events = UIControlEventTouchDragEnter;
    else if (wasInside)
        events = UIControlEventTouchDragExit;
    else
        events = UIControlEventTouchDragOutside;
    sendActions(events, event);
    if (!goOn)
        tracking_ = false;
}

void UIControl::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (!touches.containsObject(trackedTouch_)) {
        if (!enabled_ && !trackedTouch_)
            UIView::touchesEnded(touches, event);
        return;
    }
    auto keep = self<UIControl>();
    UITouch* touch = const_cast<UITouch*>(trackedTouch_);
    // Cleared first, so a refused touch, which returns just below, also frees the control for the
    // next finger.
    trackedTouch_ = nullptr;
    if (!tracking_)
        return;
    touchInside_ = isInsideForTracking(touch->locationInView(this));
    // Tracking and highlight are cleared before the calls, so endTrackingWithTouch and the actions
    // see the control at rest.
    tracking_ = false;
    setHighlighted(false);
    endTrackingWithTouch(touch, event);
    sendActions(touchInside_ ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside, event);
    touchInside_ = false;
}

void UIControl::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (!touches.containsObject(trackedTouch_)) {
        if (!enabled_ && !trackedTouch_)
            UIView::touchesCancelled(touches, event);
        return;
    }
    auto keep = self<UIControl>();
    trackedTouch_ = nullptr;
    if (!tracking_)
        return;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    cancelTrackingWithEvent(event);
    sendActions(UIControlEventTouchCancel, event);
}
