#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <vector>

class UIGestureRecognizer;
class UIView;
class UIWindow;

enum UITouchPhase {
    UITouchPhaseBegan,
    UITouchPhaseMoved,
    UITouchPhaseStationary,
    UITouchPhaseEnded,
    UITouchPhaseCancelled,
};

// One finger on the screen, from touch-down to lift. The window fills it in as
// the host reports the finger; views read it.
class UITouch : public NSObject {
public:
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;

    UIView* view() const { return view_.lock().get(); }
    UIWindow* window() const { return window_; }
    UITouchPhase phase() const { return phase_; }
    unsigned tapCount() const { return tapCount_; }
    // Seconds on the main run loop's clock.
    double timestamp() const { return timestamp_; }

    // Filled in by the window as the touch travels; not for views.
    void setView(const std::shared_ptr<UIView>& view) { view_ = view; }
    void setWindow(UIWindow* window) { window_ = window; }
    void setPhase(UITouchPhase phase) { phase_ = phase; }
    void setTapCount(unsigned count) { tapCount_ = count; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }
    void moveTo(CGPoint locationInWindow);
    CGPoint locationInWindow() const { return location_; }
    std::vector<std::weak_ptr<UIGestureRecognizer>>& gestureRecognizers() { return gestureRecognizers_; }
    // Whether the view has been told of this touch (it may be held back or taken away).
    bool isDeliveredToView() const { return deliveredToView_; }
    void setDeliveredToView(bool delivered) { deliveredToView_ = delivered; }
    bool isWithheldFromView() const { return withheldFromView_; }
    void setWithheldFromView(bool withheld) { withheldFromView_ = withheld; }

private:
    std::weak_ptr<UIView> view_;
    UIWindow* window_ { nullptr };
    UITouchPhase phase_ { UITouchPhaseBegan };
    unsigned tapCount_ { 1 };
    double timestamp_ { 0 };
    CGPoint location_;
    CGPoint previousLocation_;
    std::vector<std::weak_ptr<UIGestureRecognizer>> gestureRecognizers_;
    bool deliveredToView_ { false };
    bool withheldFromView_ { false };
};

using UITouchRef = std::shared_ptr<UITouch>;

// The phone's set of touches, in the order the fingers went down.
class UITouchSet {
public:
    UITouchSet() = default;
    explicit UITouchSet(std::vector<UITouchRef> touches) : touches_(std::move(touches)) { }

    size_t count() const { return touches_.size(); }
    bool isEmpty() const { return touches_.empty(); }
    // Any member; null when empty.
    UITouch* anyObject() const { return touches_.empty() ? nullptr : touches_.front().get(); }
    UITouch* lastObject() const { return touches_.empty() ? nullptr : touches_.back().get(); }
    const std::vector<UITouchRef>& allObjects() const { return touches_; }
    bool containsObject(const UITouch* touch) const;
    void addObject(const UITouchRef& touch);

    auto begin() const { return touches_.begin(); }
    auto end() const { return touches_.end(); }

private:
    std::vector<UITouchRef> touches_;
};
