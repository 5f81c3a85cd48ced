#pragma once

#include <memory>

#include "platform/graphics/CGPath.h"
#include "platform/uikit/UIView.h"

class CALayer;
class CAShapeLayer;
class CNPopoverViewDelegate;
class UIViewController;
class ViewTouch;
struct NSNotification;

// The atlas's popover: one content view (or a controller's view) in a dark
// bubble whose pointer touches a target view, placed above, below or to the
// left of it; or, with noPointer, a rounded box that slides up from the bottom
// edge. A full-screen backdrop closes it on a touch outside. The delegate hears
// will-dismiss and did-dismiss once each.
class CNPopoverView : public UIView {
public:
    ~CNPopoverView() override;

    void init() override;
    void initWithContentViewController(const std::shared_ptr<UIViewController>& contentViewController);
    void initWithContentView(const UIViewRef& contentView);

    // Geometry (calculateFrame needs the target and the container).
    CGRect calculateFrame();
    CGPathRef createPathWithFrame(CGRect frame) const;
    CGPathRef createPathWithFrameWithNoPointer(CGRect frame) const;
    void updateContentViewSize();
    void startAnimationToSize(CGSize size);

    // Presentation and dismissal.
    void presentPointingAtView(const UIViewRef& targetView, const UIViewRef& containerView, bool animated);
    void presentPointlessinView(const UIViewRef& view);
    void dismissAnimated(bool animated);
    void finaliseDismiss();
    void touchOnBackView();
    void orientationDidChange(const NSNotification& notification);
    void changeFrame(const NSNotification& notification);

    // Touches on the popover outside its content stop here, short of the backdrop.
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }

    // Properties.
    const std::shared_ptr<UIViewController>& contentViewController() const { return contentViewController_; }
    void setContentViewController(std::shared_ptr<UIViewController> controller) { contentViewController_ = std::move(controller); }
    const UIViewRef& contentView() const { return contentView_; }
    void setContentView(UIViewRef view) { contentView_ = std::move(view); }
    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size) { contentSize_ = size; }
    const UIViewRef& targetView() const { return targetView_; }
    void setTargetView(UIViewRef view) { targetView_ = std::move(view); }
    UIViewRef containerView() const { return containerView_.lock(); }
    void setContainerView(const UIViewRef& view) { containerView_ = view; }
    std::shared_ptr<CNPopoverViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CNPopoverViewDelegate>& delegate) { delegate_ = delegate; }
    int animation() const { return animation_; }
    void setAnimation(int animation) { animation_ = animation; }
    const UIColorRef& bgColor() const { return bgColor_; }
    void setBgColor(UIColorRef color) { bgColor_ = std::move(color); }
    CGFloat pointerOffsetX() const { return pointerOffsetX_; }
    void setPointerOffsetX(CGFloat offset) { pointerOffsetX_ = offset; }
    CGFloat bubbleOffsetX() const { return bubbleOffsetX_; }
    void setBubbleOffsetX(CGFloat offset) { bubbleOffsetX_ = offset; }
    CGFloat pointerOffsetY() const { return pointerOffsetY_; }
    void setPointerOffsetY(CGFloat offset) { pointerOffsetY_ = offset; }
    CGFloat bubbleOffsetY() const { return bubbleOffsetY_; }
    void setBubbleOffsetY(CGFloat offset) { bubbleOffsetY_ = offset; }
    int pointDirection() const { return pointDirection_; }
    void setPointDirection(int direction) { pointDirection_ = direction; }
    CGFloat pointerSize() const { return pointerSize_; }
    void setPointerSize(CGFloat size) { pointerSize_ = size; }
    CGPoint targetPoint() const { return targetPoint_; }
    void setTargetPoint(CGPoint point) { targetPoint_ = point; }
    bool noPointer() const { return noPointer_; }
    void setNoPointer(bool noPointer) { noPointer_ = noPointer; }
    bool willDismiss() const { return willDismiss_; }

    // Read-only views of the state, for the owner and tests.
    CGSize bubbleSize() const { return bubbleSize_; }
    long orientation() const { return orientation_; }
    std::shared_ptr<ViewTouch> backgroundView() const;
    const std::shared_ptr<CAShapeLayer>& shapeLayer() const { return shapeLayer_; }
    const std::shared_ptr<CAShapeLayer>& addshape() const { return addshape_; }
    const std::shared_ptr<CALayer>& rootLayer() const { return rootLayer_; }
    const CGPathRef& pentagonPath() const { return pentagonPath_; }

    // View tags with a meaning inside the popover.
    static constexpr long kBottomSheetTag = 1;
    static constexpr long kActivityIndicatorTag = 33;

private:
    struct Padding {
        CGFloat left, top, right, bottom;
    };

    // The content view the placement uses: the controller's view, else the plain view.
    UIView* placedContentView() const;
    void keepBubbleBelowContent();
    void styleBox();
    // Puts a box without a pointer just below the screen and returns where it
    // comes to rest: a bottom sheet above the bottom edge, any other box in the
    // middle, `content` hidden behind a spinner until the slide ends.
    CGRect placeForSlideIn(CGRect frame, const UIViewRef& content);
    void addActivityIndicator(CGSize frameSize);
    // After the slide: fades `content` in over the spinner, which then goes.
    void revealContentAfterSlide(const UIViewRef& content, bool reenableBackdrop);
    void setBubblePath(const CGPathRef& path);
    bool isResizing() const;
    // Backdrop and popover into the container: the container owns them from here.
    void addToContainer();

    // The backdrop holds the popover while it is shown, and the container
    // holds the backdrop: the popover then keeps only weak references to
    // both, so a popover that is never dismissed goes with its container
    // instead of keeping a ring of views alive. It owns the backdrop only
    // while the backdrop is out of the view tree.
    std::shared_ptr<ViewTouch> ownedBackdrop_;
    std::weak_ptr<ViewTouch> backgroundView_;
    std::weak_ptr<CNPopoverViewDelegate> delegate_;
    int animation_ { 0 };
    long orientation_ { 0 };
    CGSize bubbleSize_ {};
    CGFloat cornerRadius_ { 6 };
    Padding sidePadding_ { 5, 5, 5, 2 };
    CGFloat topMargin_ { 2 };
    int pointDirection_ { 0 };
    CGFloat pointerSize_ { 15 };
    CGPoint targetPoint_ {};
    std::shared_ptr<CALayer> rootLayer_;
    std::shared_ptr<CAShapeLayer> shapeLayer_;
    std::shared_ptr<CAShapeLayer> addshape_;
    CGPathRef pentagonPath_;
    CGPathRef toPath_;
    bool noPointer_ { false };
    bool willDismiss_ { false };
    std::shared_ptr<UIViewController> contentViewController_;
    UIViewRef contentView_;
    UIViewRef targetView_;
    std::weak_ptr<UIView> containerView_;
    CGFloat pointerOffsetX_ { 0 };
    CGFloat bubbleOffsetX_ { 0 };
    CGFloat pointerOffsetY_ { 0 };
    CGFloat bubbleOffsetY_ { 0 };
    UIColorRef bgColor_;
    CGSize contentSize_ {};
};
