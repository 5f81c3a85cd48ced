#pragma once

#include "platform/graphics/UIGeometry.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <optional>

class UIImageView;
class UIPanGestureRecognizer;
class UIPinchGestureRecognizer;
class UIScrollViewDelegate;

enum UIScrollViewIndicatorStyle {
    UIScrollViewIndicatorStyleDefault,
    UIScrollViewIndicatorStyleBlack,
    UIScrollViewIndicatorStyleWhite,
};

// A window onto a larger content: the content offset is the bounds' origin.
// One finger (or two) drags it, with rubber-banding at the edges when it
// bounces and a glide after the finger lifts; two fingers pinch the zooming
// view its delegate names between the minimum and maximum scale. Touches for
// the content are held back briefly (delaysContentTouches) so that a drag can
// take them, and are cancelled in the content when a drag begins
// (canCancelContentTouches). Thin image views along the edges show where the
// view is while it moves.
class UIScrollView : public UIView {
public:
    ~UIScrollView() override;
    void initWithFrame(CGRect frame) override;

    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size);
    CGPoint contentOffset() const { return bounds().origin; }
    virtual void setContentOffset(CGPoint offset);
    void setContentOffset(CGPoint offset, bool animated);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets insets);

    std::shared_ptr<UIScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Indicators.
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows);
    UIScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(UIScrollViewIndicatorStyle style);
    // Shows the indicators for a moment.
    void flashScrollIndicators();

    // Zooming.
    CGFloat minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(CGFloat scale) { minimumZoomScale_ = scale; }
    CGFloat maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(CGFloat scale) { maximumZoomScale_ = scale; }
    CGFloat zoomScale() const { return zoomScale_; }
    void setZoomScale(CGFloat scale);
    void setZoomScale(CGFloat scale, bool animated);
    // rect is in the zooming view's own coordinates.
    void zoomToRect(CGRect rect, bool animated);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
    bool isZooming() const { return zooming_; }
    bool isZoomBouncing() const { return zoomBouncing_; }
    // Places `view`, a view inside the zooming view, at the centre
    // `centerAtScale` gives for the zoom scale and gives it the scale that
    // undoes the zoom, so it keeps its size on screen. While an animated zoom
    // moves the picture, both follow the scale shown at each moment, also for
    // a view placed after the zoom began: a view animation would blend the
    // two ends, which undoes nothing in between (the view would swell or
    // shrink on the way), or show the view at the end of the zoom at once.
    void placeAgainstZoom(UIView& view, const std::function<CGPoint(CGFloat scale)>& centerAtScale) const;

    // Content touches.
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool cancels) { canCancelContentTouches_ = cancels; }
    virtual bool touchesShouldBegin(const UITouchSet& touches, UIEvent* event, UIView* contentView) { return true; }
    // Controls keep their touches; other content gives them up to a drag.
    virtual bool touchesShouldCancelInContentView(UIView* view);

    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
    const std::shared_ptr<UIPinchGestureRecognizer>& pinchGestureRecognizer() const { return pinch_; }
    // The indicator image views (null while hidden by their switch).
    const std::shared_ptr<UIImageView>& verticalScrollIndicator() const { return verticalIndicator_; }
    const std::shared_ptr<UIImageView>& horizontalScrollIndicator() const { return horizontalIndicator_; }

    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;
    // A finger put down during an animated zoom stops the zoom where it is
    // shown before it finds its view: it takes over from what is shown and
    // lands on what it sees under it.
    UIView* hitTest(CGPoint point, UIEvent* event) override;
    void layoutSubviews() override;

protected:
    bool drawsWithDrawRect() const override { return false; }

private:
    void handlePan(UIGestureRecognizer*);
    void handlePinch(UIGestureRecognizer*);
    CGPoint minimumOffset() const;
    CGPoint maximumOffset() const;
    CGPoint clampedOffset(CGPoint offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    UIView* zoomingView() const;
    // Scales the zooming view, keeping the content point under `anchor`
    // (a point of the scroll view's frame area, relative to its bounds origin) in place.
    void applyZoom(CGFloat scale, CGPoint anchorInView, CGPoint contentPointAtAnchor);
    // Runs `place`, which zooms `view` to its new scale and offset, inside a
    // view animation; did-end-zooming follows when the picture has arrived.
    void animateZoom(UIView& view, std::function<void()> place);
    // Stops an animated zoom under way where the picture is shown: the shown
    // scale and offset become the scroll view's. A finger put down, a pinch
    // or a drag begun meanwhile goes on from what is shown.
    void stopZoomWhereShown();
    bool zoomInFlight() const;
    void startDeceleration(CGPoint velocity);
    void settle(bool afterDrag);
    void endDeceleration();
    // Runs `step` with 0..1 on the run loop's frames for `duration`, then `done`.
    void animate(double duration, std::function<void(double)> step, std::function<void()> done);
    // Eases the content offset from `from` to `to`.
    void animateOffset(CGPoint from, CGPoint to, double duration, std::function<void()> done);
    void stopAnimation();
    void showIndicators();
    void hideIndicatorsLater();
    void updateIndicators();
    std::shared_ptr<UIImageView> makeIndicator(bool vertical);
    // Makes the indicator when it is missing and shows it on top.
    void revealIndicator(std::shared_ptr<UIImageView>& indicator, bool vertical);

    std::weak_ptr<UIScrollViewDelegate> delegate_;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
    std::shared_ptr<UIPinchGestureRecognizer> pinch_;
    std::shared_ptr<UIImageView> verticalIndicator_;
    std::shared_ptr<UIImageView> horizontalIndicator_;
    // The animated zoom under way: when it began, the scale shown then, and
    // the animation it belongs to (over once another has begun).
    struct ZoomFlight {
        double begin;
        CGFloat from;
        unsigned generation;
    };
    std::optional<ZoomFlight> zoomFlight_;
    CGSize contentSize_ {};
    UIEdgeInsets contentInset_ {};
    CGPoint dragStartOffset_ {};
    CGPoint pinchAnchorContent_ {};
    CGFloat pinchStartScale_ { 1 };
    CGFloat minimumZoomScale_ { 1 };
    CGFloat maximumZoomScale_ { 1 };
    CGFloat zoomScale_ { 1 };
    UIScrollViewIndicatorStyle indicatorStyle_ { UIScrollViewIndicatorStyleDefault };
    unsigned animationGeneration_ { 0 };
    unsigned indicatorGeneration_ { 0 };
    bool scrollEnabled_ { true };
    bool bounces_ { true };
    bool pagingEnabled_ { false };
    bool showsHorizontalIndicator_ { true };
    bool showsVerticalIndicator_ { true };
    bool bouncesZoom_ { true };
    bool zooming_ { false };
    bool zoomBouncing_ { false };
    bool dragging_ { false };
    bool decelerating_ { false };
    bool animatingScroll_ { false };
    bool delaysContentTouches_ { true };
    bool canCancelContentTouches_ { true };
};
