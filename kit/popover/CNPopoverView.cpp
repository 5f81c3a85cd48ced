/*
 * Lays out, draws, shows and closes a popover, either as a bubble with a pointer or as a plain
 * box. calculateFrame must run before createPathWithFrame: it leaves the direction, bubble size
 * and pointer tip in members, and the path is built from those. A bubble is two shape layers under
 * rootLayer_ with one shared path, while a box drops rootLayer_ and styles the view's own layer.
 * Presenting puts the popover into the backdrop and the backdrop into the container;
 * dismissAnimated ends in finaliseDismiss, which takes both out again.
 */
#include "kit/popover/CNPopoverView.h"

#include <algorithm>
#include <cmath>

#include "kit/categories/UIColorHexColor.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "kit/popover/CNPopoverViewDelegate.h"
#include "kit/popover/ViewTouch.h"
#include "content/ScreenGeometry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"

namespace {

// Box mode centres in the phone's width, whatever the container's width.
constexpr CGFloat kBoxColumnWidth = 320;

constexpr int32_t kBubbleFill = 0x17171711;
// The value is above the int32_t maximum, so it is written as unsigned and cast.
constexpr int32_t kBubbleStroke = static_cast<int32_t>(0xA9A9A9FFu);
constexpr int32_t kBubbleDenseFill = 0x171717EF;
constexpr int32_t kBoxBorder = static_cast<int32_t>(0xB0B0B0FEu);
constexpr int32_t kBoxBackground = 0x171717FB;

CGAffineTransform uniformScale(CGFloat scale)
{
    return CGAffineTransformMakeScale(scale, scale);
}

}

CNPopoverView::~CNPopoverView()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Builds everything the other methods take for granted, the layers and the backdrop included, so
// both content initialisers call it before they touch their content.
void CNPopoverView::init()
{
    UIView::init();
    setOpaque(false);
    setClipsToBounds(true);
    bgColor_ = UIColor::colorWithRed(27 / 255.0, 27 / 255.0, 27 / 255.0, 0.7);

    ownedBackdrop_ = alloc<ViewTouch>();
    ownedBackdrop_->initWithFrame(CGRectZero, Action(self<CNPopoverView>(), &CNPopoverView::touchOnBackView));
    // The weak reference alone would not keep the backdrop alive; ownedBackdrop_ does so until
    // addToContainer hands it over.
    backgroundView_ = ownedBackdrop_;

    auto& center = NSNotificationCenter::defaultCenter();
    // Rotation goes through a delay in orientationDidChange, while the two controller
    // notifications lead straight to changeFrame.
    center.addObserver(self<CNPopoverView>(), &CNPopoverView::orientationDidChange, UIApplicationWillChangeStatusBarOrientationNotification);
    center.addObserver(self<CNPopoverView>(), &CNPopoverView::changeFrame, "FBControllerWillDismiss");
    center.addObserver(self<CNPopoverView>(), &CNPopoverView::changeFrame, "TwitterControllerWillDismiss");

    rootLayer_ = CALayer::layer();
    rootLayer_->setFrame(bounds());
    layer()->addSublayer(rootLayer_);

    shapeLayer_ = CAShapeLayer::layer();
    shapeLayer_->setShadowOpacity(0.5);
    shapeLayer_->setShadowOffset(CGSizeMake(0, 3));
    shapeLayer_->setFillColor(colorWithHex(kBubbleFill)->CGColor());
    shapeLayer_->setFillRule(kCAFillRuleEvenOdd);
    shapeLayer_->setLineWidth(1.2);
    shapeLayer_->setLineCap(kCALineCapRound);
    shapeLayer_->setStrokeColor(colorWithHex(kBubbleStroke)->CGColor());
    rootLayer_->addSublayer(shapeLayer_);

    addshape_ = CAShapeLayer::layer();
    addshape_->setFillColor(colorWithHex(kBubbleDenseFill)->CGColor());
    addshape_->setFillRule(kCAFillRuleEvenOdd);
    // addshape_ sits inside shapeLayer_, which sits inside rootLayer_, so taking rootLayer_ out
    // removes the whole bubble at once.
    shapeLayer_->addSublayer(addshape_);
}

void CNPopoverView::initWithContentViewController(const std::shared_ptr<UIViewController>& contentViewController)
{
    init();
    contentViewController_ = contentViewController;
    if (contentViewController_)
        addSubview(contentViewController_->view());
    keepBubbleBelowContent();
}

void CNPopoverView::initWithContentView(const UIViewRef& contentView)
{
    init();
    contentView_ = contentView;
    if (contentView_)
        addSubview(contentView_);
    keepBubbleBelowContent();
}

void CNPopoverView::keepBubbleBelowContent()
{
    // The content's layer goes in at its subview index, which may put it
    // under the bubble's layers; the bubble belongs at the very bottom.
    layer()->insertSublayer(rootLayer_, 0);
}

UIView* CNPopoverView::placedContentView() const
{
    if (contentViewController_)
        return contentViewController_->view().get();
    return contentView_.get();
}

// Works out the popover's frame in container coordinates and, as a side effect, updates
// bubbleSize_, targetPoint_ and, for directions 0 and 1, pointDirection_. With the default
// paddings, content of 200 x 100 gives a bubble of 210 x 107, or 210 x 101 without a pointer.
CGRect CNPopoverView::calculateFrame()
{
    const CGFloat s = pointerSize_;
    const CGFloat r = cornerRadius_;
    CGFloat bw = contentSize_.width + sidePadding_.left + sidePadding_.right;
    CGFloat bh = noPointer_ ? contentSize_.height + 1 : contentSize_.height + sidePadding_.top + sidePadding_.bottom;
    bubbleSize_ = CGSizeMake(bw, bh);

    UIView* target = targetView_.get();
    auto containerRef = containerView();
    UIView* container = containerRef.get();
    // A missing target or container counts as zero everywhere.
    auto fromTargetSuperview = [&](CGPoint point) {
        if (!target || !container)
            return CGPointZero;
        return container->convertPointFromView(point, target->superview());
    };
    CGRect targetFrame = target ? target->frame() : CGRectZero;
    CGPoint origin = fromTargetSuperview(targetFrame.origin);
    CGSize containerSize = container ? container->bounds().size : CGSizeZero;

    if (pointDirection_ != 0 && pointDirection_ != 1) {
        // The bubble goes left of the target. For bw = 210 and s = 15 the width is 235 and the
        // frame starts 237 left of the target, so the tip stops 2 points short of it. Any value
        // other than 0 or 1 is placed this way and is left unchanged.
        CGFloat width = bw + s + 10;
        targetPoint_ = CGPointMake(width, targetFrame.size.height / 2 + pointerOffsetY_);
        return CGRectMake(origin.x - width - 2, origin.y + bubbleOffsetY_, width, bh + r);
    }

    // Directions 0 and 1 are chosen afresh on each call, whatever was set before: 0 puts the
    // bubble below the target, 1 above it. A target wholly above the container counts as its top
    // edge, and one below it as its bottom edge.
    CGFloat targetHeight = target ? target->bounds().size.height : 0;
    CGFloat reference = 0;
    if (origin.y + targetHeight < 0) {
        pointDirection_ = 0;
        reference = 0;
    } else if (origin.y > containerSize.height) {
        pointDirection_ = 1;
        reference = containerSize.height;
    } else {
        CGFloat top = target && container ? container->convertPointFromView(CGPointZero, target).y : 0;
        // The side with more room wins, measured from the target's top. In a container 480 high, a
        // 40-point target at 100 has 380 below it, so the bubble hangs from 140; at 300 only 180
        // remain, so the bubble ends above 300. A tie goes above.
        if (containerSize.height - top > top) {
            pointDirection_ = 0;
            reference = top + targetHeight;
        } else {
            pointDirection_ = 1;
            reference = top;
        }
    }

    CGFloat centerX = target ? fromTargetSuperview(target->center()).x : 0;
    // Centres the bubble on the target, then keeps it inside the container. With bw = 210, a width
    // of 320 and a target centre at 300, x starts at 195 and is pulled back to 80 to leave 30
    // points on the right.
    CGFloat half = std::round(static_cast<float>(bw / 2));
    CGFloat x = std::max(centerX - half, CGFloat(0));
    if (x + bw + 30 > containerSize.width)
        x = containerSize.width - bw - 30;
    // Keep the pointer's base on the straight part of the bubble's edge.
    CGFloat tipX = centerX;
    if (centerX - s < x + r)
        tipX = x + r + s;
    // In the same example the tip may go no further right than 80 + 210 - 6 - 15 = 269, so it no
    // longer sits at the target's centre of 300.
    if (tipX + s > x + bw - r)
        tipX = x + bw - r - s;

    CGFloat y = 0;
    // The tip is stored relative to the frame: near the bottom for a bubble above the target, at 0
    // for one below. Above, the frame is bh + s + 10 high and the tip lies at bh + s + 8, which
    // leaves 2 points to the target. pointerOffsetX_ is added after the limits on the tip.
    if (pointDirection_ == 1) {
        y = reference - (bh + s + 10);
        targetPoint_ = CGPointMake(tipX - x + pointerOffsetX_, bh + s + 8);
    } else {
        y = reference + topMargin_;
        targetPoint_ = CGPointMake(tipX - x + pointerOffsetX_, 0);
    }
    return CGRectMake(x + bubbleOffsetX_, y, bw + r, bh + s + 10);
}

// Builds the outline in the popover's own coordinates from bubbleSize_ and targetPoint_, so the
// argument plays no part. Each direction uses the same sequence of one move, a line, four arcs, a
// line and a close, which lets Core Animation blend one bubble path into another. Other directions
// give an empty path.
CGPathRef CNPopoverView::createPathWithFrame(CGRect) const
{
    const CGFloat s = pointerSize_;
    const CGFloat r = cornerRadius_;
    const CGFloat bw = bubbleSize_.width;
    const CGFloat bh = bubbleSize_.height;
    const CGFloat tx = targetPoint_.x;
    const CGFloat ty = targetPoint_.y;
    auto path = CGPathCreateMutable();
    // Adding an arc also draws the straight line up to its start, so the bubble's edges need no
    // calls of their own.
    auto arc = [&](CGFloat cornerX, CGFloat cornerY, CGFloat nextX, CGFloat nextY) {
        CGPathAddArcToPoint(path, nullptr, cornerX, cornerY, nextX, nextY, r);
    };
    switch (pointDirection_) {
    case 0: {
        CGFloat left = 2, top = ty + s, right = 2 + bw, bottom = ty + s + bh;
        CGPathMoveToPoint(path, nullptr, tx, ty);
        CGPathAddLineToPoint(path, nullptr, tx + s, ty + s);
        arc(right, top, right, top + r);
        arc(right, bottom, right - r, bottom);
        arc(left, bottom, left, bottom - r);
        arc(left, top, left + r, top);
        CGPathAddLineToPoint(path, nullptr, tx - s, ty + s);
        CGPathCloseSubpath(path);
        break;
    }
    case 1: {
        CGFloat left = 2, top = ty - s - bh, right = 2 + bw, bottom = ty - s;
        CGPathMoveToPoint(path, nullptr, tx, ty);
        CGPathAddLineToPoint(path, nullptr, tx - s, ty - s);
        arc(left, bottom, left, bottom - r);
        arc(left, top, left + r, top);
        arc(right, top, right, top + r);
        arc(right, bottom, right - r, bottom);
        CGPathAddLineToPoint(path, nullptr, tx + s, ty - s);
        CGPathCloseSubpath(path);
        break;
    }
    case 2: {
        // The right edge at bw + 10 matches tx - s, since calculateFrame sets tx to bw + s + 10;
        // changing one without the other would part the pointer from the bubble.
        CGFloat left = 2, top = 2, right = 2 + bw + 8, bottom = 2 + bh;
        CGPathMoveToPoint(path, nullptr, tx, ty);
        CGPathAddLineToPoint(path, nullptr, tx - s, ty + s);
        arc(right, bottom, right - r, bottom);
        arc(left, bottom, left, bottom - r);
        arc(left, top, left + r, top);
        arc(right, top, right, top + r);
        CGPathAddLineToPoint(path, nullptr, tx - s, ty - s);
        CGPathCloseSubpath(path);
        break;
    }
    default:
        break;
    }
    return path;
}

// Takes its size from the argument alone, not from bubbleSize_, and keeps 1 point inside it: a 100
// x 50 frame gives edges from 1 to 99 across and 1 to 49 down.
CGPathRef CNPopoverView::createPathWithFrameWithNoPointer(CGRect frame) const
{
    const CGFloat r = cornerRadius_;
    const CGFloat w = frame.size.width;
    const CGFloat h = frame.size.height;
    auto path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, r, 1);
    CGPathAddArcToPoint(path, nullptr, w - 1, 1, w - 1, r + 1, r);
    CGPathAddArcToPoint(path, nullptr, w - 1, h - 1, w - r, h - 1, r);
    CGPathAddArcToPoint(path, nullptr, 1, h - 1, 1, h - r, r);
    CGPathAddArcToPoint(path, nullptr, 1, 1, r, 1, r);
    return path;
}

// Stretches the backdrop over the container and places the content inside the bubble. Without a
// container the backdrop shrinks to nothing; without content only the backdrop is sized.
void CNPopoverView::updateContentViewSize()
{
    auto container = containerView();
    CGSize containerSize = container ? container->bounds().size : CGSizeZero;
    if (auto backdrop = backgroundView())
        backdrop->setFrame(CGRectMake(0, 0, containerSize.width, containerSize.height));
    UIView* content = placedContentView();
    if (!content)
        return;
    const CGFloat s = pointerSize_;
    // Directions 0 and 1 share one content frame, so the result holds even when this runs before
    // calculateFrame has chosen between them.
    if (pointDirection_ == 0 || pointDirection_ == 1)
        content->setFrame(CGRectMake(sidePadding_.left - 2, s + sidePadding_.top, contentSize_.width + 9, contentSize_.height));
    else
        content->setFrame(CGRectMake(sidePadding_.left, sidePadding_.top, contentSize_.width + s - sidePadding_.right, contentSize_.height));
    content->setClipsToBounds(true);
}

void CNPopoverView::setBubblePath(const CGPathRef& path)
{
    // The shape layers are not a view's layers; their paths change at once
    // rather than through an implicit animation, as only a resize animates them.
    CATransaction::begin();
    CATransaction::setDisableActions(true);
    shapeLayer_->setPath(path);
    shapeLayer_->setShadowPath(path);
    addshape_->setPath(path);
    CATransaction::commit();
}

// An attached animation serves as the resizing flag. setBubblePath turns implicit actions off, so
// a plain path change does not count as a resize.
bool CNPopoverView::isResizing() const
{
    return shapeLayer_->hasAnimations();
}

// Grows or shrinks a bubble, moving the view's frame and the outline over the same 0.6 s. A call
// during a running resize is dropped and its size is not stored.
void CNPopoverView::startAnimationToSize(CGSize size)
{
    if (isResizing())
        return;
    contentSize_ = size;
    CGRect frame = calculateFrame();
    toPath_ = createPathWithFrame(frame);

    auto me = self<CNPopoverView>();
    UIView::animateWithDuration(0.6, [me, frame] {
        me->setFrame(frame);
        me->updateContentViewSize();
    });

    auto animation = CABasicAnimation::animationWithKeyPath("path");
    animation->setDuration(0.6);
    animation->setTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut));
    animation->setRepeatCount(0);
    animation->setFromValue(pentagonPath_);
    animation->setToValue(toPath_);
    shapeLayer_->addAnimation(animation, "animatePath");
    addshape_->addAnimation(animation, "animatePath");

    // The new path becomes the layers' real value as well as the animation's end value. Without
    // this the outline would jump back to the old shape once the animation is removed. It is also
    // the start value of the next resize.
    pentagonPath_ = CGPathCreateCopy(toPath_);
    toPath_.reset();
    setBubblePath(pentagonPath_);
}

void CNPopoverView::styleBox()
{
    layer()->setCornerRadius(cornerRadius_);
    layer()->setBorderColor(colorWithHex(kBoxBorder)->CGColor());
    layer()->setBackgroundColor(colorWithHex(kBoxBackground)->CGColor());
    layer()->setBorderWidth(1);
}

// The indicator's tag is the only link to it: revealContentAfterSlide finds it by that tag.
void CNPopoverView::addActivityIndicator(CGSize frameSize)
{
    auto indicator = alloc<UIActivityIndicatorView>();
    indicator->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleWhite);
    indicator->setCenter(CGPointMake(frameSize.width / 2, frameSize.height / 2));
    indicator->setTag(kActivityIndicatorTag);
    addSubview(indicator);
    indicator->startAnimating();
}

// Finishes a slide. A bottom sheet has no indicator, so at most its backdrop is switched on again;
// any other box swaps the spinner for the content first. A false reenableBackdrop leaves the
// backdrop off, as placeForSlideIn set it.
void CNPopoverView::revealContentAfterSlide(const UIViewRef& content, bool reenableBackdrop)
{
    UIView* found = viewWithTag(kActivityIndicatorTag);
    if (!found) {
        if (auto backdrop = backgroundView(); backdrop && reenableBackdrop)
            backdrop->setUserInteractionEnabled(true);
        return;
    }
    auto me = self<CNPopoverView>();
    // Hold the indicator: it may leave the tree before the fade ends.
    UIViewRef indicator = found->self<UIView>();
    // Hiding cannot be animated, so the content is made visible first, still at alpha 0, and the
    // fade then raises its alpha.
    if (content)
        content->setHidden(false);
    UIView::animateWithDuration(0.1, 0, 0,
        [indicator, content] {
            if (indicator)
                indicator->setAlpha(0);
            if (content)
                content->setAlpha(1);
        },
        [me, indicator, reenableBackdrop](bool) {
            if (indicator)
                indicator->removeFromSuperview();
            if (auto backdrop = me->backgroundView(); backdrop && reenableBackdrop)
                backdrop->setUserInteractionEnabled(true);
        });
}

CGRect CNPopoverView::placeForSlideIn(CGRect frame, const UIViewRef& content)
{
    // The backdrop takes no touches while the box slides, so a tap cannot start a dismissal
    // halfway.
    if (auto backdrop = backgroundView())
        backdrop->setUserInteractionEnabled(false);
    rootLayer_->removeFromSuperlayer();
    CGFloat screenHeight = screenGeometry.viewHeight;
    // Only the size of the calculated frame is used here. A box of 216 x 126 on a screen 480 high
    // gets x = 52 and rests at y = 177, or at 349 as a bottom sheet.
    CGFloat boxX = (kBoxColumnWidth - frame.size.width) / 2;
    setFrame(CGRectMake(boxX, screenHeight, frame.size.width, frame.size.height));
    styleBox();
    CGFloat y = 0;
    if (tag() == kBottomSheetTag) {
        y = screenHeight - frame.size.height - 5;
    } else {
        y = (screenHeight - frame.size.height) / 2;
        if (content) {
            content->setAlpha(0);
            content->setHidden(true);
        }
        addActivityIndicator(frame.size);
    }
    return CGRectMake(boxX, y, frame.size.width, frame.size.height);
}

// Shows the popover for a target. With noPointer_ set it always slides in and ignores `animated`;
// otherwise it appears at once, pops when animation_ is 1, or fades in while rising 10 points.
void CNPopoverView::presentPointingAtView(const UIViewRef& targetView, const UIViewRef& containerView, bool animated)
{
    targetView_ = targetView;
    containerView_ = containerView;
    // Needs containerView_ set just above, because the backdrop's size comes from it.
    updateContentViewSize();
    addToContainer();
    CGRect frame = calculateFrame();
    if (contentViewController_)
        normalize(*contentViewController_->view());
    normalize(*this);

    auto me = self<CNPopoverView>();
    if (noPointer_) {
        double duration = tag() == kBottomSheetTag ? 0.4 : 0.5;
        // A controller's view waits behind the spinner like a plain content view.
        UIViewRef content = contentViewController_ ? contentViewController_->view() : contentView_;
        CGRect resting = placeForSlideIn(frame, content);
        UIView::animateWithDuration(duration, [me, resting] { me->setFrame(resting); },
            [me, content](bool) { me->revealContentAfterSlide(content, true); });
        return;
    }

    pentagonPath_ = createPathWithFrame(frame);
    setBubblePath(pentagonPath_);
    if (!animated) {
        setFrame(frame);
        return;
    }
    if (animation_ == 1) {
        // The frame is set while the transform is still the identity, since a view's frame is not
        // reliable under any other transform.
        setFrame(frame);
        setAlpha(0.5);
        setTransform(uniformScale(0.75));
        UIView::animateWithDuration(0.15,
            [me] {
                me->setTransform(uniformScale(1.1));
                me->setAlpha(1);
            },
            // Back to the true size whether or not the pop finished: an
            // interrupted pop would otherwise leave the popover enlarged.
            [me](bool) { me->setTransform(CGAffineTransformIdentity); });
        return;
    }
    setAlpha(0);
    setFrame(CGRectOffset(frame, 0, 10));
    UIView::animateWithDuration(0.15, [me, frame] {
        me->setAlpha(1);
        me->setFrame(frame);
    });
}

// Slides the box in without a target. The argument is not used, so the container must have been
// set beforehand. noPointer_ is not changed here, yet it still decides the height in
// calculateFrame and the kind of dismissal.
void CNPopoverView::presentPointlessinView(const UIViewRef&)
{
    addToContainer();
    updateContentViewSize();
    CGRect frame = calculateFrame();
    double duration = tag() == kBottomSheetTag ? 0.16 : 0.26;
    // This box hides only a plain content view: a controller's view shows
    // beside the spinner throughout.
    UIViewRef content = contentView_;
    CGRect resting = placeForSlideIn(frame, content);
    auto me = self<CNPopoverView>();
    // Such a box takes no touches on its backdrop afterwards: only its owner closes it.
    UIView::animateWithDuration(duration, 0.2, UIViewAnimationOptionAllowUserInteraction,
        [me, resting] { me->setFrame(resting); },
        [me, content](bool) { me->revealContentAfterSlide(content, false); });
}

// Acts only once in the popover's life, as willDismiss_ is never cleared. A box slides down
// whatever `animated` says; a bubble goes at once or fades while sinking 10 points.
void CNPopoverView::dismissAnimated(bool animated)
{
    if (willDismiss_)
        return;
    // Set before the delegate is told, so a delegate that calls dismissAnimated again from its
    // message returns at the check above.
    willDismiss_ = true;
    // The owner may release the popover from its delegate messages.
    auto me = self<CNPopoverView>();
    if (auto delegate = delegate_.lock())
        delegate->willDismissPopoverView(this);

    if (noPointer_) {
        double duration = tag() == kBottomSheetTag ? 0.35 : 0.55;
        CGFloat screenHeight = screenGeometry.viewHeight;
        UIView::animateWithDuration(duration, [me, screenHeight] { setFrameOriginY(*me, screenHeight); },
            [me](bool) { me->finaliseDismiss(); });
        return;
    }
    if (!animated) {
        finaliseDismiss();
        return;
    }
    CGRect lowered = CGRectOffset(frame(), 0, 10);
    UIView::animateWithDuration(0.35,
        [me, lowered] {
            me->setAlpha(0);
            me->setFrame(lowered);
        },
        [me](bool) { me->finaliseDismiss(); });
}

void CNPopoverView::finaliseDismiss()
{
    auto me = self<CNPopoverView>();
    // Out of the tree the backdrop is the popover's own again.
    if (auto backdrop = backgroundView()) {
        // Takes ownership back before the container lets go of the backdrop, so that the weak
        // reference stays valid after this method.
        ownedBackdrop_ = backdrop;
        backdrop->removeFromSuperview();
    }
    // The backdrop holds the popover as a subview and the popover now owns the backdrop. Leaving
    // the backdrop breaks that ring, which would otherwise keep both alive.
    removeFromSuperview();
    if (auto delegate = delegate_.lock())
        delegate->didDismissPopoverView(this);
}

// A touch during a bubble's resize does not close it, but leaves the backdrop switched on so that
// a later touch can. Boxes skip this check.
void CNPopoverView::touchOnBackView()
{
    if (!noPointer_ && isResizing()) {
        if (auto backdrop = backgroundView())
            backdrop->setUserInteractionEnabled(true);
        return;
    }
    dismissAnimated(true);
}

// The status bar notification comes before the change, so the frame is worked out 0.1 s later
// rather than from the container's old bounds.
void CNPopoverView::orientationDidChange(const NSNotification& notification)
{
    performSelector(&CNPopoverView::changeFrame, notification, 0.1);
}

// Places the popover again for every notification. One without user info stops there and leaves
// orientation_ and the backdrop alone.
void CNPopoverView::changeFrame(const NSNotification& notification)
{
    setFrame(calculateFrame());
    if (notification.userInfo.empty())
        return;
    orientation_ = static_cast<long>(notification.userInfo[UIApplicationStatusBarOrientationUserInfoKey].integerValue());
    // Orientations 3 and 4 are the landscape ones; any other value gets the portrait size. These
    // sizes are fixed, unlike in updateContentViewSize, which follows the container.
    bool landscape = orientation_ == 3 || orientation_ == 4;
    if (auto backdrop = backgroundView())
        backdrop->setFrame(landscape ? CGRectMake(0, 0, 1024, 768) : CGRectMake(0, 0, 768, 1024));
}

// Gives null once the backdrop is gone, which is why callers test the result.
std::shared_ptr<ViewTouch> CNPopoverView::backgroundView() const
{
    return backgroundView_.lock();
}

void CNPopoverView::addToContainer()
{
    auto backdrop = backgroundView();
    if (!backdrop)
        return;
    backdrop->addSubview(self<CNPopoverView>());
    if (auto container = containerView()) {
        container->addSubview(backdrop);
        // Released only after the container has taken the backdrop. Without a container the
        // popover keeps owning it, since nothing else would.
        ownedBackdrop_.reset();
    }
}
