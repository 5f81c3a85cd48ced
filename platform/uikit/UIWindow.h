#pragma once

#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

#include <utility>
#include <vector>

class UIScrollView;
class UIViewController;

// How high a subview of the window stands. The phone keeps the keyboard and
// alerts in windows of their own over the app's; here they are subviews of
// the one window, put at a level: a subview stays above every subview of a
// lower level whatever is added after it, so an alert shown before the
// keyboard comes up is still drawn over it and still takes the touches, and a
// screen presented later goes under both.
using UIWindowLevel = CGFloat;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelKeyboard = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

// The screen's root view. It hit-tests each new finger, lets the gesture
// recognisers of the touched view and its superviews watch the touches first,
// and delivers the rest to the touched views, holding back the touches that a
// scroll view wants to look at before its content sees them.
class UIWindow : public UIView {
public:
    ~UIWindow() override;
    void initWithFrame(CGRect frame) override;

    std::shared_ptr<UIViewController> rootViewController() const { return rootViewController_; }
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    // Delivers one touch event (the application calls it for the key window).
    void sendEvent(UIEvent* event);

    UIResponder* nextResponder() const override;

    // Adds `view` (or moves it, when it is already here) above the subviews
    // of its level and the lower ones, below those of higher levels. Views
    // added any other way are at UIWindowLevelNormal.
    void addSubviewAtLevel(const UIViewRef& view, UIWindowLevel level);
    UIWindowLevel levelOfSubview(const UIView* view) const;

    void didAddSubview(UIView* subview) override;
    void willRemoveSubview(UIView* subview) override;

protected:
    bool drawsWithDrawRect() const override { return false; }

private:
    struct Held;
    void beginTouch(const UITouchRef& touch, UIEvent* event);
    void deliver(UIEvent* event);
    void cancelTakenTouches(UIEvent* event);
    void releaseHeldTouch(const UITouchRef& touch, UIEvent* event, bool andEnd);
    UIScrollView* contentScrollViewFor(UIView* view) const;
    // The index of the lowest subview other than `view` standing higher than
    // `level` (the count of subviews when none does).
    long indexOfFirstSubviewAbove(UIWindowLevel level, const UIView* view) const;

    std::shared_ptr<UIViewController> rootViewController_;
    std::vector<UITouchRef> heldTouches_;
    std::shared_ptr<UIEvent> lastEvent_;
    // The subviews put above the normal level.
    std::vector<std::pair<const UIView*, UIWindowLevel>> levels_;
};
