#pragma once

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/UIColor.h"
#include "platform/quartz/CALayerDelegate.h"
#include "platform/uikit/UIResponder.h"
#include "platform/uikit/UIViewAnimationTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIGestureRecognizer;
class UIView;
class UIViewController;
class UIWindow;

// The phone's bit values.
enum UIViewAutoresizing : unsigned {
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleLeftMargin = 1 << 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleRightMargin = 1 << 2,
    UIViewAutoresizingFlexibleTopMargin = 1 << 3,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
    UIViewAutoresizingFlexibleBottomMargin = 1 << 5,
};

enum UIViewContentMode {
    UIViewContentModeScaleToFill,
    UIViewContentModeScaleAspectFit,
    UIViewContentModeScaleAspectFill,
    UIViewContentModeRedraw,
    UIViewContentModeCenter,
    UIViewContentModeTop,
    UIViewContentModeBottom,
    UIViewContentModeLeft,
    UIViewContentModeRight,
    UIViewContentModeTopLeft,
    UIViewContentModeTopRight,
    UIViewContentModeBottomLeft,
    UIViewContentModeBottomRight,
};

using UIViewRef = std::shared_ptr<UIView>;

// A rectangle of the screen with its own layer, subviews and touches. Geometry
// and looks live in the layer; the view is the layer's painter (drawRect).
// The setters are virtual and every helper goes through them; each runs only
// its own override (setFrame does not pass through setCenter), so a subclass
// hooking both hears one call per change. Inside an animation block the
// change is made at once and shown over time.
class UIView : public UIResponder, public CALayerDelegate {
public:
    UIView();
    ~UIView() override;

    virtual void initWithFrame(CGRect frame);
    void init() override { initWithFrame(CGRectZero); }

    // Geometry. The frame is the bounds, transformed about the centre, in the
    // superview's coordinates.
    CGRect frame() const;
    virtual void setFrame(CGRect frame);
    CGRect bounds() const;
    virtual void setBounds(CGRect bounds);
    CGPoint center() const;
    virtual void setCenter(CGPoint center);
    CGAffineTransform transform() const;
    virtual void setTransform(CGAffineTransform transform);

    // Looks.
    CGFloat alpha() const;
    virtual void setAlpha(CGFloat alpha);
    bool isHidden() const;
    virtual void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    virtual void setOpaque(bool opaque) { opaque_ = opaque; }
    bool clipsToBounds() const;
    virtual void setClipsToBounds(bool clips);
    UIColorRef backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(UIColorRef color);
    UIViewContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(UIViewContentMode mode);

    // Identity and touches.
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    // This view or the first of its subtree (depth first, in subview order) with the tag.
    UIView* viewWithTag(long tag) const;
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    virtual void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    virtual void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }

    // Layout.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
    virtual void layoutSubviews() { }
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual CGSize sizeThatFits(CGSize size) const { return bounds().size; }
    virtual void sizeToFit();

    // The tree. A view holds its subviews; the superview is a back pointer.
    UIView* superview() const { return superview_; }
    const std::vector<UIViewRef>& subviews() const { return subviews_; }
    UIWindow* window() const;
    void addSubview(const UIViewRef& view);
    void insertSubview(const UIViewRef& view, long index);
    void insertSubviewAbove(const UIViewRef& view, const UIView* sibling);
    void insertSubviewBelow(const UIViewRef& view, const UIView* sibling);
    virtual void removeFromSuperview();
    void bringSubviewToFront(const UIView* view);
    void sendSubviewToBack(const UIView* view);
    void exchangeSubviewAtIndex(long index1, long index2);
    bool isDescendantOfView(const UIView* view) const;
    // Index among the superview's subviews, or -1.
    long indexInSuperview() const;

    // Tree hooks for subclasses.
    virtual void willMoveToSuperview(UIView* newSuperview) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(UIWindow* newWindow) { }
    virtual void didMoveToWindow() { }
    virtual void didAddSubview(UIView* subview) { }
    virtual void willRemoveSubview(UIView* subview) { }

    // Drawing: drawRect runs with the current context set to the layer's picture.
    virtual void drawRect(CGRect rect);
    void setNeedsDisplay();
    const std::shared_ptr<CALayer>& layer() const { return layer_; }

    // Coordinates. A null view means the window (screen) coordinates.
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(CGRect rect, const UIView* view) const;
    CGRect convertRectFromView(CGRect rect, const UIView* view) const;
    // Maps this view's bounds coordinates into its superview's.
    CGAffineTransform transformToSuperview() const;

    // Touches.
    virtual UIView* hitTest(CGPoint point, UIEvent* event);
    virtual bool pointInside(CGPoint point, UIEvent* event);
    UIResponder* nextResponder() const override;
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }
    // Asked before a recogniser of this view's subtree begins.
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer*) { return true; }

    // The controller whose root view this is (set by the controller).
    UIViewController* viewController() const { return viewController_.lock().get(); }
    void setViewController(const std::shared_ptr<UIViewController>& controller);

    // Animations (see UIViewAnimationTypes.h for the options).
    static void animateWithDuration(double duration, std::function<void()> animations);
    static void animateWithDuration(double duration, std::function<void()> animations, std::function<void(bool finished)> completion);
    static void animateWithDuration(double duration, double delay, unsigned options, std::function<void()> animations,
        std::function<void(bool finished)> completion);
    static void beginAnimations(const std::string& animationID, void* context = nullptr);
    static void commitAnimations();
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationCurve(UIViewAnimationCurve curve);
    static void setAnimationBeginsFromCurrentState(bool fromCurrentState);
    static void setAnimationDelegate(const std::shared_ptr<NSObject>& delegate);
    // animationWillStart:context: and animationDidStop:finished:context:, or the
    // short forms without arguments. The message goes to the delegate when it is
    // still alive and of the member's class.
    template<class U>
    static void setAnimationWillStartSelector(void (U::*member)(const std::string& animationID, void* context))
    {
        setWillStart([member](NSObject& d, const std::string& id, void* c) { if (auto* u = dynamic_cast<U*>(&d)) (u->*member)(id, c); });
    }
    template<class U>
    static void setAnimationWillStartSelector(void (U::*member)())
    {
        setWillStart([member](NSObject& d, const std::string&, void*) { if (auto* u = dynamic_cast<U*>(&d)) (u->*member)(); });
    }
    template<class U>
    static void setAnimationDidStopSelector(void (U::*member)(const std::string& animationID, bool finished, void* context))
    {
        setDidStop([member](NSObject& d, const std::string& id, bool f, void* c) { if (auto* u = dynamic_cast<U*>(&d)) (u->*member)(id, f, c); });
    }
    template<class U>
    static void setAnimationDidStopSelector(void (U::*member)())
    {
        setDidStop([member](NSObject& d, const std::string&, bool, void*) { if (auto* u = dynamic_cast<U*>(&d)) (u->*member)(); });
    }
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // Whether any layer animation runs on this view's layer.
    bool hasRunningAnimations() const;

    // Animated values shown now (what the compositor draws).
    CGRect presentationFrame() const;
    CGFloat presentationAlpha() const;

    // The layer's painter: runs drawRect with the layer's context current.
    void drawLayer(CALayer& layer, const CGContextRef& context) override;

protected:
    // For views that need a layer of their own class.
    explicit UIView(std::shared_ptr<CALayer> layer);
    // The bounds' size has changed (by setFrame or setBounds).
    virtual void boundsSizeDidChange(CGSize oldSize) { }
    // Whether drawRect paints anything. Plain views and views that show their
    // content another way (pictures, subviews) answer false and get no picture.
    // Other views are asked to draw once; one whose drawing reached only the
    // base drawRect and left the picture empty is not asked again until
    // someone calls setNeedsDisplay.
    virtual bool drawsWithDrawRect() const;
    // Part of a view animation: the view takes no touches until it ends unless
    // the animation allows them.
    friend class UIViewAnimationBlock;
    int blockedAnimations_ { 0 };

private:
    using WillStartHandler = std::function<void(NSObject&, const std::string&, void*)>;
    using DidStopHandler = std::function<void(NSObject&, const std::string&, bool, void*)>;
    static void setWillStart(WillStartHandler handler);
    static void setDidStop(DidStopHandler handler);

    void attachLayer();
    void resizeSubviews(CGSize oldSize);
    void autoresize(CGSize oldSuperSize, CGSize newSuperSize);
    void moveToWindowWill(UIWindow* newWindow);
    void moveToWindowDid();
    void detachFromSuperview();
    void recordChange(int property);
    void applyCenter(CGPoint center);
    void applyBounds(CGRect bounds);

    std::shared_ptr<CALayer> layer_;
    UIView* superview_ { nullptr };
    std::vector<UIViewRef> subviews_;
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
    std::weak_ptr<UIViewController> viewController_;
    UIColorRef backgroundColor_;
    UIViewContentMode contentMode_ { UIViewContentModeScaleToFill };
    long tag_ { 0 };
    unsigned autoresizingMask_ { UIViewAutoresizingNone };
    bool opaque_ { true };
    bool userInteractionEnabled_ { true };
    bool multipleTouchEnabled_ { false };
    bool autoresizesSubviews_ { true };
    bool needsLayout_ { false };
    bool initializing_ { false };
    bool baseDrawRectRan_ { false };
    bool drawsNothing_ { false };
};
