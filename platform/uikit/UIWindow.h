#pragma once

#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"

class UIScrollView;
class UIViewController;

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

protected:
    bool drawsWithDrawRect() const override { return false; }

private:
    struct Held;
    void beginTouch(const UITouchRef& touch, UIEvent* event);
    void deliver(UIEvent* event);
    void cancelTakenTouches(UIEvent* event);
    void releaseHeldTouch(const UITouchRef& touch, UIEvent* event, bool andEnd);
    UIScrollView* contentScrollViewFor(UIView* view) const;

    std::shared_ptr<UIViewController> rootViewController_;
    std::vector<UITouchRef> heldTouches_;
    std::shared_ptr<UIEvent> lastEvent_;
};
