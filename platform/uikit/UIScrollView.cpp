/*
 * Scrolls by moving the origin of the view's own bounds, and zooms by scaling one view the
 * delegate names. The pan and pinch handlers turn finger positions into an offset or a scale, and
 * these go through setContentOffset and applyZoom, which refresh the indicators and tell the
 * delegate. Glides, springs and scroll animations are closures that reschedule themselves on the
 * main run loop, while an animated zoom is handed to a view animation. They share
 * animationGeneration_: starting or stopping a motion raises the number, and an older one gives up
 * when its own number no longer matches. A second counter does the same for the delayed fade of
 * the indicators.
 */
#include "platform/uikit/UIScrollView.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CAMediaTimingFunction.h"
#include "platform/quartz/CAPropertyAnimation.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIPinchGestureRecognizer.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>
#include <cmath>

namespace {

// Paces the frame callbacks. The glide also uses it as its fixed time step, while animate() reads
// the clock instead.
constexpr double kFrameInterval = 1.0 / 60;
// The share of its speed a glide keeps each millisecond, as on the phone.
constexpr CGFloat kDecelerationRate = 0.998;
constexpr double kScrollAnimationDuration = 0.3;
constexpr double kBounceDuration = 0.3;
// A lift faster than this (points per second) glides on.
constexpr CGFloat kGlideVelocity = 50;
// In points per second. It has to stay below kGlideVelocity, or a glide could end on its first
// step.
constexpr CGFloat kStopVelocity = 5;
constexpr CGFloat kIndicatorThickness = 2.5;
constexpr CGFloat kIndicatorMargin = 3;
constexpr CGFloat kIndicatorMinimumLength = 7;
constexpr double kIndicatorHideDelay = 0.5;
constexpr double kIndicatorFadeDuration = 0.3;

CGFloat lerp(CGFloat a, CGFloat b, double t) { return a + (b - a) * t; }
// Fast at first and flat at the end: halfway through the time (t = 0.5) three quarters of the way
// is done, 1 - 0.5 * 0.5 = 0.75.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }
CGPoint lerp(CGPoint a, CGPoint b, double t) { return CGPointMake(lerp(a.x, b.x, t), lerp(a.y, b.y, t)); }

// Beyond an edge the content follows the finger at half speed.
CGFloat rubberBand(CGFloat value, CGFloat low, CGFloat high, bool bounces)
{
    // With low = 0, a value of -40 gives -20 when bouncing and 0 when not.
    if (value < low)
        return bounces ? low - (low - value) / 2 : low;
    if (value > high)
        return bounces ? high + (value - high) / 2 : high;
    return value;
}

// Where an indicator starts along one axis and how long it is: it shows the
// visible share of the content, never shorter than a stub.
struct IndicatorSpan {
    CGFloat start;
    CGFloat length;
};

// The start is in content coordinates, because the indicators are subviews and move with the
// bounds. For a view of 100 over content of 400, at offset 150 in a range of 0 to 300, the track
// is 94, the length 94 * 100 / 400 = 23.5 and the start 150 + 3 + (94 - 23.5) / 2 = 188.25.
IndicatorSpan indicatorSpan(CGFloat visible, CGFloat contentLength, CGFloat offset, CGFloat low, CGFloat high)
{
    CGFloat track = visible - 2 * kIndicatorMargin;
    // Empty content counts as one point long, so the division below is defined.
    CGFloat content = std::max<CGFloat>(contentLength, 1);
    // The upper bound is raised to the minimum length because std::clamp needs ordered bounds, and
    // in a view shorter than 13 points the track is less than 7.
    CGFloat length = std::clamp(track * visible / content, kIndicatorMinimumLength, std::max(kIndicatorMinimumLength, track));
    // Without a scroll range the indicator rests at the start, which also avoids dividing by zero.
    // Clamping the fraction holds it at the end of its track while the content is pulled past an
    // edge.
    CGFloat fraction = high > low ? std::clamp((offset - low) / (high - low), 0.0, 1.0) : 0;
    return { offset + kIndicatorMargin + (track - length) * fraction, length };
}

UIImageRef indicatorImage(UIScrollViewIndicatorStyle style, bool vertical)
{
    CGFloat t = kIndicatorThickness, l = 8;
    CGSize size = vertical ? CGSizeMake(t, l) : CGSizeMake(l, t);
    UIGraphicsBeginImageContextWithOptions(size, false, 0);
    auto context = UIGraphicsGetCurrentContext();
    switch (style) {
    case UIScrollViewIndicatorStyleWhite: CGContextSetRGBFillColor(context, 1, 1, 1, 0.8); break;
    case UIScrollViewIndicatorStyleBlack: CGContextSetRGBFillColor(context, 0, 0, 0, 0.6); break;
    case UIScrollViewIndicatorStyleDefault: CGContextSetRGBFillColor(context, 0, 0, 0, 0.35); break;
    }
    CGFloat r = t / 2;
    CGContextBeginPath(context);
    CGContextAddArc(context, vertical ? r : r, r, r, M_PI / 2, 3 * M_PI / 2, 0);
    CGContextAddRect(context, vertical ? CGRectMake(0, r, t, l - t) : CGRectMake(r, 0, l - t, t));
    CGContextFillRect(context, CGRectMake(0, 0, size.width, size.height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    // Ended before the null check, so the image context is closed on both ways out.
    UIGraphicsEndImageContext();
    if (!image)
        return nullptr;
    // Half the thickness at each end, 1.25 points, keeps its size while the middle stretches to
    // the length updateIndicators sets.
    return image->resizableImageWithCapInsets(vertical ? UIEdgeInsetsMake(r, 0, r, 0) : UIEdgeInsetsMake(0, r, 0, r));
}

// A value of a view inside the zooming view that follows the scale the
// picture shows while an animated zoom moves it. The picture's own animation
// blends its scale straight from one end to the other; this blends the scale
// the same way and asks for the value at it.
class ZoomFollowingAnimation : public CAPropertyAnimation {
public:
    using ValueAtScale = std::function<CAValue(CGFloat)>;

    void setScales(CGFloat from, CGFloat to, ValueAtScale valueAtScale)
    {
        from_ = from;
        to_ = to;
        valueAtScale_ = std::move(valueAtScale);
    }
    // The scales and the function have to go along: a copy with an empty function would fall back
    // to the underlying value in valueAtProgress.
    std::shared_ptr<CAAnimation> copy() const override
    {
        auto other = alloc_init<ZoomFollowingAnimation>();
        copyPropertyTo(*other);
        other->setScales(from_, to_, valueAtScale_);
        return other;
    }
    // Going from scale 1 to 2, the picture is at 1.5 halfway, so a view that undoes the zoom needs
    // 1 / 1.5 = 0.667 there. Blending the end values 1 and 0.5 would give 0.75 and show the view
    // 1.5 * 0.75 = 1.125 times its size.
    CAValue valueAtProgress(double progress, const CAValue& underlying) const override
    {
        return valueAtScale_ ? valueAtScale_(lerp(from_, to_, progress)) : underlying;
    }

private:
    CGFloat from_ { 1 };
    CGFloat to_ { 1 };
    ValueAtScale valueAtScale_;
};

} // namespace

UIScrollView::~UIScrollView() = default;

void UIScrollView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setClipsToBounds(true);
    // The pinch needs a second finger, so the view has to accept more than one touch.
    setMultipleTouchEnabled(true);
    auto self = this->self<UIScrollView>();
    pan_ = alloc_init<UIPanGestureRecognizer>();
    pan_->addTarget(self, &UIScrollView::handlePan);
    addGestureRecognizer(pan_);
    pinch_ = alloc_init<UIPinchGestureRecognizer>();
    pinch_->addTarget(self, &UIScrollView::handlePinch);
    addGestureRecognizer(pinch_);
}

// Geometry ----------------------------------------------------------------------

void UIScrollView::setContentSize(CGSize size)
{
    // The offset stays as it is, even where the new size leaves it outside the edges.
    contentSize_ = size;
    updateIndicators();
}

void UIScrollView::setContentInset(UIEdgeInsets insets)
{
    contentInset_ = insets;
    updateIndicators();
}

// Takes the offset unclamped, because rubber-banding and the glide past an edge depend on going
// outside. It doesn't stop a running animation either, since the animations themselves call it on
// their frames.
void UIScrollView::setContentOffset(CGPoint offset)
{
    CGRect b = bounds();
    // An unchanged offset ends here, so the delegate hears of real moves only, and a delegate that
    // sets the same offset again from its callback doesn't recurse.
    if (CGPointEqualToPoint(b.origin, offset))
        return;
    b.origin = offset;
    setBounds(b);
    updateIndicators();
    if (auto d = delegate())
        d->scrollViewDidScroll(this);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated)
{
    // Done for the immediate case too, or a glide under way would move the content on from the new
    // offset at its next frame.
    stopAnimation();
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    CGPoint from = contentOffset();
    animatingScroll_ = true;
    showIndicators();
    // The block may use a bare `this` because animate() holds the view while it runs it. If a drag
    // or another animation takes over before the last frame, the block is dropped and the delegate
    // isn't told of an end.
    animateOffset(from, offset, kScrollAnimationDuration, [this] {
        animatingScroll_ = false;
        hideIndicatorsLater();
        if (auto d = delegate())
            d->scrollViewDidEndScrollingAnimation(this);
    });
}

// An inset widens the range before zero: a top inset of 20 lets the content rest at y = -20.
CGPoint UIScrollView::minimumOffset() const { return CGPointMake(-contentInset_.left, -contentInset_.top); }

CGPoint UIScrollView::maximumOffset() const
{
    CGPoint low = minimumOffset();
    CGSize size = bounds().size;
    // Content of 1000 with a bottom inset of 50 in a view of 480 ends at 570. Content of 300 would
    // give -180, which is raised to the minimum, so the range shrinks to a single point and short
    // content stays at the top left.
    return CGPointMake(std::max(low.x, contentSize_.width + contentInset_.right - size.width),
        std::max(low.y, contentSize_.height + contentInset_.bottom - size.height));
}

CGPoint UIScrollView::clampedOffset(CGPoint offset) const
{
    CGPoint low = minimumOffset(), high = maximumOffset();
    // maximumOffset is at least minimumOffset on both axes, as std::clamp requires.
    return CGPointMake(std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y));
}

bool UIScrollView::canScrollHorizontally() const
{
    // The same as asking whether the maximum offset lies beyond the minimum. Content that fits
    // exactly doesn't scroll on that axis, not even with a bounce.
    return contentSize_.width + contentInset_.left + contentInset_.right > bounds().size.width;
}

bool UIScrollView::canScrollVertically() const
{
    return contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().size.height;
}

void UIScrollView::setScrollEnabled(bool enabled)
{
    scrollEnabled_ = enabled;
    // The pinch stays enabled, so zooming still works with scrolling off. pan_ is made in
    // initWithFrame, which must have run first.
    pan_->setEnabled(enabled);
}

bool UIScrollView::touchesShouldCancelInContentView(UIView* view)
{
    return !dynamic_cast<UIControl*>(view);
}

bool UIScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    if (recognizer == pinch_.get()) {
        // With the default range of 1 to 1 there is nothing to zoom, so the pinch is refused.
        if (!zoomingView() || maximumZoomScale_ <= minimumZoomScale_)
            return false;
    } else if (recognizer != pan_.get()) {
        return true;
    }
    // A drag takes the touches the content already has only where it may.
    for (auto& touch : recognizer->touches()) {
        UIView* view = touch->view();
        // Touches the content doesn't hold, or that landed on the scroll view itself, are no
        // obstacle.
        if (!touch->isDeliveredToView() || touch->isWithheldFromView() || !view || view == this)
            continue;
        // One touch the content keeps is enough to refuse the whole gesture, for a pinch as well
        // as for a drag.
        if (!canCancelContentTouches_ || !touchesShouldCancelInContentView(view))
            return false;
    }
    return true;
}

UIView* UIScrollView::hitTest(CGPoint point, UIEvent* event)
{
    UIView* hit = UIView::hitTest(point, event);
    // The plain test comes first, so a finger that misses this view leaves the zoom running.
    if (!hit || !event || !zoomInFlight())
        return hit;
    // Only a finger coming down, the touch the window is placing.
    const auto& touches = event->allTouches();
    if (std::none_of(touches.begin(), touches.end(), [](const auto& t) { return t->phase() == UITouchPhaseBegan && !t->view(); }))
        return hit;
    CGPoint before = contentOffset();
    stopZoomWhereShown();
    CGPoint after = contentOffset();
    // Stopping the zoom changes the offset, and the point is in bounds coordinates, so it shifts
    // by the same amount to stay at its place on screen. With y = 300 and an offset going from 200
    // to 120, it becomes 220: 100 below the top edge both times. The test is repeated because the
    // views under the finger have moved.
    return UIView::hitTest(CGPointMake(point.x - before.x + after.x, point.y - before.y + after.y), event);
}

// Dragging ----------------------------------------------------------------------

void UIScrollView::handlePan(UIGestureRecognizer*)
{
    // Keeps the view alive if a delegate callback below releases the last other reference to it.
    auto keep = self<UIScrollView>();
    switch (pan_->state()) {
    case UIGestureRecognizerStateBegan:
        // Has to come before stopAnimation, which raises the generation: the zoom would then no
        // longer count as in flight, and the content would jump to its end instead of staying
        // where it is shown.
        stopZoomWhereShown();
        stopAnimation();
        decelerating_ = false;
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        if (auto d = delegate())
            d->scrollViewWillBeginDragging(this);
        showIndicators();
        [[fallthrough]];
    case UIGestureRecognizerStateChanged: {
        // While a pinch is on, applyZoom alone sets the offset, otherwise the two would pull it to
        // different places.
        if (zooming_)
            return;
        CGPoint t = pan_->translationInView(this);
        CGPoint low = minimumOffset(), high = maximumOffset();
        // Worked out from the start of the drag and the whole translation, not from the last
        // offset, so the halving past an edge doesn't build up over the events. Starting at 10, a
        // finger moved 50 down asks for -40 and gets -20. An axis that can't scroll keeps its
        // start.
        CGPoint target = dragStartOffset_;
        if (canScrollHorizontally())
            target.x = rubberBand(dragStartOffset_.x - t.x, low.x, high.x, bounces_);
        if (canScrollVertically())
            target.y = rubberBand(dragStartOffset_.y - t.y, low.y, high.y, bounces_);
        setContentOffset(target);
        return;
    }
    case UIGestureRecognizerStateEnded:
    case UIGestureRecognizerStateCancelled: {
        dragging_ = false;
        // The end of the pinch brings the offset back inside.
        if (zooming_)
            return;
        CGPoint v = pan_->velocityInView(this);
        // The content moves against the finger, hence the minus signs. An axis that can't scroll
        // gets zero, so a sideways flick over a vertical list doesn't count as a glide.
        CGPoint velocity = CGPointMake(canScrollHorizontally() ? -v.x : 0, canScrollVertically() ? -v.y : 0);
        if (pagingEnabled_) {
            CGSize page = bounds().size;
            CGPoint offset = contentOffset();
            // Counts pages from where the drag began, so one drag moves by one page at most. With
            // pages of 320 and a start at 320, a slow lift at 400 returns to 320, a slow lift at
            // 500 goes on to 640 (180 is more than half a page), and a quick forward flick goes to
            // 640 from either place.
            auto snap = [](CGFloat value, CGFloat start, CGFloat pageSize, CGFloat speed) {
                if (pageSize <= 0)
                    return value;
                CGFloat index = std::round((start) / pageSize);
                if (speed > kGlideVelocity || value - start > pageSize / 2)
                    index = std::floor(start / pageSize) + 1;
                else if (speed < -kGlideVelocity || start - value > pageSize / 2)
                    index = std::ceil(start / pageSize) - 1;
                return index * pageSize;
            };
            // The last page may be a partial one: content of 800 in a view of 320 ends at 480, so
            // a snap to 640 is drawn back to 480.
            CGPoint target = clampedOffset(CGPointMake(snap(offset.x, dragStartOffset_.x, page.width, velocity.x),
                snap(offset.y, dragStartOffset_.y, page.height, velocity.y)));
            if (auto d = delegate())
                d->scrollViewDidEndDragging(this, true);
            decelerating_ = true;
            // The delegate is fetched again for each call, since it is held weakly and the call
            // before may have let it go.
            if (auto d = delegate())
                d->scrollViewWillBeginDecelerating(this);
            animateOffset(offset, target, kScrollAnimationDuration, [this] { endDeceleration(); });
            return;
        }
        // A slow lift past an edge still moves afterwards, because it springs back, so the
        // delegate is told of a deceleration in that case too.
        bool outside = !CGPointEqualToPoint(clampedOffset(contentOffset()), contentOffset());
        bool glides = std::hypot(velocity.x, velocity.y) > kGlideVelocity;
        if (auto d = delegate())
            d->scrollViewDidEndDragging(this, glides || outside);
        if (glides)
            startDeceleration(velocity);
        else if (outside)
            settle(true);
        else
            hideIndicatorsLater();
        return;
    }
    default:
        return;
    }
}

void UIScrollView::startDeceleration(CGPoint velocity)
{
    decelerating_ = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(this);
    // Shared by pointer because the steps change it from frame to frame, while a value captured by
    // this lambda would be constant.
    auto v = std::make_shared<CGPoint>(velocity);
    unsigned generation = ++animationGeneration_;
    std::weak_ptr<UIScrollView> weak = self<UIScrollView>();
    auto step = std::make_shared<std::function<void()>>();
    // The closure refers to itself weakly, as a strong reference would be a cycle that keeps it
    // alive for good.
    std::weak_ptr<std::function<void()>> weakStep = step;
    *step = [weak, v, generation, weakStep] {
        auto view = weak.lock();
        if (!view || view->animationGeneration_ != generation)
            return;
        double dt = kFrameInterval;
        CGPoint offset = view->contentOffset();
        offset.x += v->x * dt;
        offset.y += v->y * dt;
        // About 0.967 a frame. A glide from 500 points per second takes some 138 frames, or 2.3
        // seconds, to fall below 5.
        CGFloat decay = std::pow(kDecelerationRate, dt * 1000);
        v->x *= decay;
        v->y *= decay;
        CGPoint clamped = view->clampedOffset(offset);
        bool outside = !CGPointEqualToPoint(clamped, offset);
        // Without bouncing, reaching an edge on one axis ends the glide on both.
        if (outside && !view->bounces_) {
            offset = clamped;
            *v = CGPointZero;
        } else if (outside) {
            // Past the edge the glide brakes hard, then springs back.
            v->x *= 0.6;
            v->y *= 0.6;
        }
        view->setContentOffset(offset);
        if (std::hypot(v->x, v->y) < kStopVelocity) {
            if (outside && view->bounces_) {
                // Passes false because the delegate already heard of this deceleration when the
                // glide began.
                view->settle(false);
                return;
            }
            view->endDeceleration();
            return;
        }
        if (auto next = weakStep.lock())
            NSRunLoop::mainRunLoop().dispatchAfter(kFrameInterval, [next] { (*next)(); });
    };
    NSRunLoop::mainRunLoop().dispatchAfter(kFrameInterval, [step] { (*step)(); });
}

// Springs back inside the edges after a drag or a glide.
void UIScrollView::settle(bool afterDrag)
{
    CGPoint from = contentOffset();
    CGPoint target = clampedOffset(from);
    decelerating_ = true;
    // The delegate gets one begin and one end, whether the spring follows a lift or a glide.
    if (afterDrag)
        if (auto d = delegate())
            d->scrollViewWillBeginDecelerating(this);
    animateOffset(from, target, kBounceDuration, [this] { endDeceleration(); });
}

void UIScrollView::endDeceleration()
{
    // Cleared before the delegate is told, so isDecelerating() is already false in its callback.
    decelerating_ = false;
    hideIndicatorsLater();
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(this);
}

// Zooming -----------------------------------------------------------------------

UIView* UIScrollView::zoomingView() const
{
    // Asked of the delegate on each call and not kept, so the answer can change between calls. It
    // is null without a delegate.
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(const_cast<UIScrollView*>(this)) : nullptr;
}

void UIScrollView::applyZoom(CGFloat scale, CGPoint anchorInView, CGPoint contentPointAtAnchor)
{
    UIView* view = zoomingView();
    if (!view || scale <= 0)
        return;
    // The bounds keep their unscaled size, as the transform doesn't change them, so repeated zooms
    // don't multiply up.
    CGSize size = view->bounds().size;
    view->setTransform(CGAffineTransformMakeScale(scale, scale));
    // Half the scaled size as centre puts the top left corner of the scaled view at the content's
    // origin.
    view->setCenter(CGPointMake(size.width * scale / 2, size.height * scale / 2));
    // The scale and the content size are set before the offset, because setContentOffset calls the
    // delegate and places the indicators from them.
    zoomScale_ = scale;
    contentSize_ = CGSizeMake(size.width * scale, size.height * scale);
    CGPoint bx = view->bounds().origin;
    // At scale 2, content point 100 lies at 200; to show it 50 from the edge the offset has to be
    // 150. The result isn't clamped, which is left to the callers.
    setContentOffset(CGPointMake((contentPointAtAnchor.x - bx.x) * scale - anchorInView.x, (contentPointAtAnchor.y - bx.y) * scale - anchorInView.y));
    // Needed besides the update in setContentOffset, which returns early when the offset is
    // unchanged although the content size may differ.
    updateIndicators();
    if (auto d = delegate())
        d->scrollViewDidZoom(this);
}

void UIScrollView::handlePinch(UIGestureRecognizer*)
{
    auto keep = self<UIScrollView>();
    UIView* view = zoomingView();
    if (!view)
        return;
    CGPoint centroidInWindow = pinch_->locationInView(nullptr);
    CGPoint anchor = convertPointFromView(centroidInWindow, nullptr);
    // Taken relative to the visible area, so it stays valid when stopZoomWhereShown changes the
    // offset below. It is worked out anew for each event, so moving both fingers together also
    // drags the content.
    anchor = CGPointMake(anchor.x - contentOffset().x, anchor.y - contentOffset().y);
    switch (pinch_->state()) {
    case UIGestureRecognizerStateBegan:
        stopZoomWhereShown();
        stopAnimation();
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        // Taken after the stop, from the view as it is shown. This point of the content stays
        // between the fingers for the whole pinch.
        pinchAnchorContent_ = view->convertPointFromView(centroidInWindow, nullptr);
        if (auto d = delegate())
            d->scrollViewWillBeginZooming(this, view);
        showIndicators();
        [[fallthrough]];
    case UIGestureRecognizerStateChanged: {
        // The recognizer's scale counts from the start of the pinch, so it multiplies the start
        // scale and not the current one.
        CGFloat scale = pinchStartScale_ * pinch_->scale();
        if (!bouncesZoom_)
            scale = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
        else if (scale > maximumZoomScale_)
            scale = maximumZoomScale_ * std::sqrt(scale / maximumZoomScale_);
        else if (scale < minimumZoomScale_)
            scale = minimumZoomScale_ * std::sqrt(scale / minimumZoomScale_);
        applyZoom(scale, anchor, pinchAnchorContent_);
        return;
    }
    case UIGestureRecognizerStateEnded:
    case UIGestureRecognizerStateCancelled: {
        zooming_ = false;
        CGFloat target = std::clamp(zoomScale_, minimumZoomScale_, maximumZoomScale_);
        // Runs at once when the scale is within its range, otherwise after the bounce. The offset
        // can only be clamped here, once the final content size is known.
        auto finish = [this, view] {
            zoomBouncing_ = false;
            CGPoint from = contentOffset();
            CGPoint inside = clampedOffset(from);
            if (!CGPointEqualToPoint(from, inside))
                setContentOffset(inside);
            hideIndicatorsLater();
            if (auto d = delegate())
                d->scrollViewDidEndZooming(this, view, zoomScale_);
        };
        if (target == zoomScale_) {
            finish();
            return;
        }
        zoomBouncing_ = true;
        CGFloat from = zoomScale_;
        CGPoint contentPoint = pinchAnchorContent_;
        // Holds the same content point at the last place of the fingers, so the picture shrinks or
        // grows back around it.
        animate(kBounceDuration, [this, from, target, anchor, contentPoint](double t) {
            applyZoom(lerp(from, target, easeOut(t)), anchor, contentPoint);
        }, finish);
        return;
    }
    default:
        return;
    }
}

void UIScrollView::setZoomScale(CGFloat scale) { setZoomScale(scale, false); }

void UIScrollView::setZoomScale(CGFloat scale, bool animated)
{
    UIView* view = zoomingView();
    // If the maximum has been set below the minimum, the minimum wins, which also keeps the bounds
    // of std::clamp ordered.
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    // Without a zooming view only the number is stored, and the content size and offset stay as
    // they are.
    if (!view) {
        zoomScale_ = scale;
        return;
    }
    CGSize size = bounds().size;
    CGPoint anchor = CGPointMake(size.width / 2, size.height / 2);
    // The middle of what is visible, in bounds coordinates. It stays in the middle through the
    // zoom, unless the clamping at the new scale moves it.
    CGPoint middle = CGPointMake(contentOffset().x + anchor.x, contentOffset().y + anchor.y);
    CGPoint contentPoint = view->convertPointFromView(middle, this);
    // Where the offset ends once clamped at the new scale.
    auto settleOffset = [this] { setContentOffset(clampedOffset(contentOffset())); };
    stopAnimation();
    // Already there: nothing moves, so no delegate hears of a zoom.
    if (animated && scale == zoomScale_) {
        settleOffset();
        return;
    }
    if (!animated) {
        applyZoom(scale, anchor, contentPoint);
        settleOffset();
        return;
    }
    animateZoom(*view, [this, scale, anchor, contentPoint, settleOffset] {
        applyZoom(scale, anchor, contentPoint);
        settleOffset();
    });
}

void UIScrollView::zoomToRect(CGRect rect, bool animated)
{
    UIView* view = zoomingView();
    if (!view || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    CGSize size = bounds().size;
    // The smaller ratio lets the whole rect fit: 100 by 100 in a view of 320 by 480 gives 3.2, not
    // 4.8.
    CGFloat scale = std::min(size.width / rect.size.width, size.height / rect.size.height);
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    CGSize viewSize = view->bounds().size;
    CGPoint low = minimumOffset();
    // maximumOffset can't serve here, as it reads the content size of the old scale.
    CGPoint high = CGPointMake(std::max(low.x, viewSize.width * scale + contentInset_.right - size.width),
        std::max(low.y, viewSize.height * scale + contentInset_.bottom - size.height));
    // Centres the rect as far as the edges allow: a middle of 150 at scale 3.2 lies at 480, less
    // half of 320 makes an offset of 320.
    CGPoint target = CGPointMake(std::clamp(CGRectGetMidX(rect) * scale - size.width / 2, low.x, high.x),
        std::clamp(CGRectGetMidY(rect) * scale - size.height / 2, low.y, high.y));
    // Zoom about the origin, then place the offset.
    auto place = [this, view](CGFloat s, CGPoint offset) {
        applyZoom(s, CGPointZero, view->bounds().origin);
        setContentOffset(offset);
    };
    stopAnimation();
    if (!animated) {
        place(scale, target);
        return;
    }
    animateZoom(*view, [place, scale, target] { place(scale, target); });
}

void UIScrollView::animateZoom(UIView& view, std::function<void()> place)
{
    // As on the phone, the scale and the offset take their new values at
    // once and the delegate hears of the zoom once, within the call; only the
    // picture moves there over time. Told on every frame instead, a delegate
    // would take the frames that come after the call for a pinch.
    unsigned generation = ++animationGeneration_;
    auto shown = view.layer()->presentationLayer();
    // Set before `place` runs, because the delegate may call placeAgainstZoom from its zoom
    // callback and has to find the flight there. The start is the scale shown on screen, which
    // differs from zoomScale_ when an earlier zoom is still moving the picture.
    zoomFlight_ = ZoomFlight { NSRunLoop::mainRunLoop().now(), shown ? shown->affineTransform().a : zoomScale_, generation };
    std::weak_ptr<UIScrollView> weak = self<UIScrollView>();
    std::weak_ptr<UIView> zoomed = view.self<UIView>();
    UIView::animateWithDuration(kScrollAnimationDuration, 0,
        UIViewAnimationOptionCurveEaseOut | UIViewAnimationOptionBeginFromCurrentState | UIViewAnimationOptionAllowUserInteraction,
        std::move(place), [weak, zoomed, generation](bool) {
            auto scroll = weak.lock();
            auto view = zoomed.lock();
            // A pinch, a drag or another zoom since has taken over the picture.
            if (!scroll || !view || scroll->animationGeneration_ != generation)
                return;
            scroll->zoomFlight_.reset();
            scroll->hideIndicatorsLater();
            if (auto d = scroll->delegate())
                d->scrollViewDidEndZooming(scroll.get(), view.get(), scroll->zoomScale_);
        });
}

bool UIScrollView::zoomInFlight() const
{
    // The clock is checked too, since the completion that clears the flight may come somewhat
    // after the end.
    return zoomFlight_ && zoomFlight_->generation == animationGeneration_
        && NSRunLoop::mainRunLoop().now() < zoomFlight_->begin + kScrollAnimationDuration;
}

void UIScrollView::placeAgainstZoom(UIView& view, const std::function<CGPoint(CGFloat)>& centerAtScale) const
{
    // zoomScale_ can be zero or less if such a limit was set while there was no zooming view, and
    // the scale is divided by below.
    CGFloat scale = zoomScale_ > 0 ? zoomScale_ : 1;
    auto undoing = [](CGFloat s) { return CAValue(CATransform3DMakeScale(1 / s, 1 / s, 1)); };
    // Set outside any view animation open around the call: this places the
    // view through the zoom itself, or at once.
    bool animations = UIView::areAnimationsEnabled();
    UIView::setAnimationsEnabled(false);
    view.setTransform(CGAffineTransformMakeScale(1 / scale, 1 / scale));
    view.setCenter(centerAtScale(scale));
    UIView::setAnimationsEnabled(animations);
    // Animations from an earlier call would otherwise go on hiding the values just set.
    view.layer()->removeAnimationForKey("transform");
    view.layer()->removeAnimationForKey("position");
    if (!zoomInFlight())
        return;
    // In step with the picture's animation: the same start, length and curve.
    auto follow = [&](const char* key, ZoomFollowingAnimation::ValueAtScale valueAtScale) {
        // The key path doubles as the key, so the next call, or another placement during the same
        // zoom, finds and replaces this animation.
        auto animation = alloc_init<ZoomFollowingAnimation>();
        animation->setKeyPath(key);
        animation->setScales(zoomFlight_->from, scale, std::move(valueAtScale));
        animation->setBeginTime(zoomFlight_->begin);
        animation->setDuration(kScrollAnimationDuration);
        animation->setTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut));
        view.layer()->addAnimation(animation, key);
    };
    follow("transform", undoing);
    // Captures the function by value, because the animation outlives this call and the parameter
    // is only a reference.
    follow("position", [centerAtScale](CGFloat s) { return CAValue(centerAtScale(s)); });
}

void UIScrollView::stopZoomWhereShown()
{
    UIView* view = zoomingView();
    if (!view || !zoomInFlight())
        return;
    // applyZoom calls the delegate, which might let go of the view.
    auto keep = view->self<UIView>();
    zoomFlight_.reset();
    // Raises the generation, so the completion of animateZoom leaves early and reports no end for
    // the stopped zoom.
    stopAnimation();
    // The shown values are read before the animations are removed, since after that the layers
    // show the end of the zoom.
    auto shownView = view->layer()->presentationLayer();
    auto shownScroll = layer()->presentationLayer();
    CGFloat scale = shownView ? shownView->affineTransform().a : zoomScale_;
    CGPoint offset = shownScroll ? shownScroll->bounds().origin : contentOffset();
    view->layer()->removeAnimationForKey("transform");
    view->layer()->removeAnimationForKey("position");
    layer()->removeAnimationForKey("bounds");
    // The content point at the shown offset stays at the top left.
    CGPoint origin = view->bounds().origin;
    // An offset of 300 shown at scale 1.5 is content point 200, and applyZoom turns it back into
    // 200 * 1.5 = 300, so nothing jumps.
    applyZoom(scale, CGPointZero, CGPointMake(offset.x / scale + origin.x, offset.y / scale + origin.y));
}

// Frame-stepped animations ------------------------------------------------------

void UIScrollView::animate(double duration, std::function<void(double)> step, std::function<void()> done)
{
    unsigned generation = ++animationGeneration_;
    double start = NSRunLoop::mainRunLoop().now();
    std::weak_ptr<UIScrollView> weak = self<UIScrollView>();
    // The frame callback reschedules itself; only the pending frame holds it.
    auto tick = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakTick = tick;
    *tick = [weak, generation, start, duration, step, done, weakTick] {
        // Held for the whole frame, which is why the step and done blocks can use a bare `this`.
        auto view = weak.lock();
        if (!view || view->animationGeneration_ != generation)
            return;
        // Taken from the clock, so a late frame skips ahead and doesn't lengthen the animation. A
        // duration of zero gives 1 and ends on the first frame.
        double t = duration > 0 ? std::min(1.0, (NSRunLoop::mainRunLoop().now() - start) / duration) : 1;
        step(t);
        if (t >= 1) {
            // The animation counts as over before `done` runs, so `done` can start another with
            // its own number.
            view->animationGeneration_++;
            if (done)
                done();
            return;
        }
        if (auto next = weakTick.lock())
            NSRunLoop::mainRunLoop().dispatchAfter(kFrameInterval, [next] { (*next)(); });
    };
    NSRunLoop::mainRunLoop().dispatchAfter(kFrameInterval, [tick] { (*tick)(); });
}

void UIScrollView::animateOffset(CGPoint from, CGPoint to, double duration, std::function<void()> done)
{
    // animate() passes plain time from 0 to 1; the easing is applied here.
    animate(duration, [this, from, to](double t) { setContentOffset(lerp(from, to, easeOut(t))); }, std::move(done));
}

void UIScrollView::stopAnimation()
{
    // Pending frames find their number out of date and return without running their done block, so
    // no end is reported to the delegate.
    animationGeneration_++;
    animatingScroll_ = false;
    decelerating_ = false;
}

// Indicators --------------------------------------------------------------------

std::shared_ptr<UIImageView> UIScrollView::makeIndicator(bool vertical)
{
    auto indicator = alloc<UIImageView>();
    indicator->initWithImage(indicatorImage(indicatorStyle_, vertical));
    // The masks the kit's "keep the indicator visible" rule looks for.
    indicator->setAutoresizingMask(vertical ? UIViewAutoresizingFlexibleLeftMargin : UIViewAutoresizingFlexibleTopMargin);
    // Starts invisible; revealIndicator sets the alpha to 1.
    indicator->setAlpha(0);
    addSubview(indicator);
    return indicator;
}

void UIScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    showsHorizontalIndicator_ = shows;
    // The view is dropped, not just hidden. After switching back on, the next showIndicators makes
    // a new one in the current style.
    if (!shows && horizontalIndicator_) {
        horizontalIndicator_->removeFromSuperview();
        horizontalIndicator_.reset();
    }
}

void UIScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    showsVerticalIndicator_ = shows;
    if (!shows && verticalIndicator_) {
        verticalIndicator_->removeFromSuperview();
        verticalIndicator_.reset();
    }
}

void UIScrollView::setIndicatorStyle(UIScrollViewIndicatorStyle style)
{
    // Kept for indicators made later; the existing ones get a new image below.
    indicatorStyle_ = style;
    if (verticalIndicator_)
        verticalIndicator_->setImage(indicatorImage(style, true));
    if (horizontalIndicator_)
        horizontalIndicator_->setImage(indicatorImage(style, false));
}

void UIScrollView::updateIndicators()
{
    // The frames are in bounds coordinates, so they are set again on each move to look fixed at
    // the edge. At offset 0 in a view 320 wide, the vertical one sits at 320 - 2.5 - 3 = 314.5.
    CGRect b = bounds();
    CGPoint low = minimumOffset(), high = maximumOffset();
    if (verticalIndicator_) {
        IndicatorSpan span = indicatorSpan(b.size.height, contentSize_.height, b.origin.y, low.y, high.y);
        verticalIndicator_->setFrame(CGRectMake(CGRectGetMaxX(b) - kIndicatorThickness - kIndicatorMargin, span.start, kIndicatorThickness, span.length));
    }
    if (horizontalIndicator_) {
        IndicatorSpan span = indicatorSpan(b.size.width, contentSize_.width, b.origin.x, low.x, high.x);
        horizontalIndicator_->setFrame(CGRectMake(span.start, CGRectGetMaxY(b) - kIndicatorThickness - kIndicatorMargin, span.length, kIndicatorThickness));
    }
}

void UIScrollView::showIndicators()
{
    // Cancels a fade that is still waiting, so it can't hide the indicators during the new
    // movement.
    indicatorGeneration_++;
    CGSize size = bounds().size;
    // Compares the content size alone, without the insets that canScrollVertically adds.
    if (showsVerticalIndicator_ && contentSize_.height > size.height)
        revealIndicator(verticalIndicator_, true);
    if (showsHorizontalIndicator_ && contentSize_.width > size.width)
        revealIndicator(horizontalIndicator_, false);
    updateIndicators();
}

void UIScrollView::revealIndicator(std::shared_ptr<UIImageView>& indicator, bool vertical)
{
    if (!indicator)
        indicator = makeIndicator(vertical);
    // Subviews added since the last time could cover it.
    bringSubviewToFront(indicator.get());
    indicator->setAlpha(1);
}

void UIScrollView::hideIndicatorsLater()
{
    unsigned generation = ++indicatorGeneration_;
    std::weak_ptr<UIScrollView> weak = self<UIScrollView>();
    NSRunLoop::mainRunLoop().dispatchAfter(kIndicatorHideDelay, [weak, generation] {
        auto view = weak.lock();
        // A newer show or hide has replaced this one, or the view is still moving; the end of a
        // drag, glide or pinch starts a new delay.
        if (!view || view->indicatorGeneration_ != generation || view->dragging_ || view->decelerating_ || view->zooming_)
            return;
        // The fade holds the image views itself, so switching an indicator off meanwhile doesn't
        // pull them from under it.
        auto vertical = view->verticalIndicator_;
        auto horizontal = view->horizontalIndicator_;
        UIView::animateWithDuration(kIndicatorFadeDuration, [vertical, horizontal] {
            if (vertical)
                vertical->setAlpha(0);
            if (horizontal)
                horizontal->setAlpha(0);
        });
    });
}

void UIScrollView::flashScrollIndicators()
{
    showIndicators();
    hideIndicatorsLater();
}

void UIScrollView::layoutSubviews()
{
    updateIndicators();
}
