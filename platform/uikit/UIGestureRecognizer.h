#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGGeometry.h"

#include <functional>
#include <memory>
#include <vector>

class UIEvent;
class UITouch;
class UITouchSet;
class UIView;

enum UIGestureRecognizerState {
    UIGestureRecognizerStatePossible,
    UIGestureRecognizerStateBegan,
    UIGestureRecognizerStateChanged,
    UIGestureRecognizerStateEnded,
    UIGestureRecognizerStateCancelled,
    UIGestureRecognizerStateFailed,
    UIGestureRecognizerStateRecognized = UIGestureRecognizerStateEnded,
};

class UIGestureRecognizer;

// Optional questions to a recogniser's delegate.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer*) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, UITouch*) { return true; }
};

// Watches the touches of its view's subtree before the views do. When it
// recognises its gesture it sends its actions and, with cancelsTouchesInView,
// takes the touches away from the views (they hear touchesCancelled).
class UIGestureRecognizer : public NSObject {
public:
    // The action gets the recogniser; a member without arguments works too.
    template<class T, class U>
    void initWithTarget(const std::shared_ptr<T>& target, void (U::*member)(UIGestureRecognizer*))
    {
        addTarget(target, member);
    }
    template<class T, class U>
    void initWithTarget(const std::shared_ptr<T>& target, void (U::*member)())
    {
        addTarget(target, member);
    }
    template<class T, class U>
    void addTarget(const std::shared_ptr<T>& target, void (U::*member)(UIGestureRecognizer*))
    {
        std::weak_ptr<T> weak = target;
        actions_.push_back([weak, member](UIGestureRecognizer* sender) {
            if (auto strong = weak.lock())
                (static_cast<U&>(*strong).*member)(sender);
        });
    }
    template<class T, class U>
    void addTarget(const std::shared_ptr<T>& target, void (U::*member)())
    {
        std::weak_ptr<T> weak = target;
        actions_.push_back([weak, member](UIGestureRecognizer*) {
            if (auto strong = weak.lock())
                (static_cast<U&>(*strong).*member)();
        });
    }

    UIGestureRecognizerState state() const { return state_; }
    UIView* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
    std::shared_ptr<UIGestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) { delegate_ = delegate; }

    // The centroid of the recogniser's touches.
    CGPoint locationInView(const UIView* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    CGPoint locationOfTouch(size_t index, const UIView* view) const;

    // Window side: the recogniser's share of an event.
    void setView(UIView* view) { view_ = view; }
    void addTouch(const std::shared_ptr<UITouch>& touch);
    void removeTouch(const UITouch* touch);
    bool isTracking() const { return !touches_.empty(); }
    const std::vector<std::shared_ptr<UITouch>>& touches() const { return touches_; }
    bool isActive() const;
    // Back to Possible once all its touches have gone.
    void resetIfIdle();

    // What a recogniser class implements.
    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event) { }
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event) { }
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event) { }
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);
    virtual void reset() { }

protected:
    // Moves the state machine and sends the actions of the states that have them.
    void setState(UIGestureRecognizerState state);

private:
    std::vector<std::function<void(UIGestureRecognizer*)>> actions_;
    std::vector<std::shared_ptr<UITouch>> touches_;
    std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
    UIView* view_ { nullptr };
    UIGestureRecognizerState state_ { UIGestureRecognizerStatePossible };
    bool enabled_ { true };
    bool cancelsTouchesInView_ { true };
    bool delaysTouchesBegan_ { false };
};

using UIGestureRecognizerRef = std::shared_ptr<UIGestureRecognizer>;
