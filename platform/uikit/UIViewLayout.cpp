/*
 * Works out where frames and contents go when sizes change, and gathers layout requests into one
 * later pass. The geometry functions depend on their arguments alone: each axis of a frame is
 * resized by itself, and content is placed by scaling or by alignment. The deferred pass shares a
 * list of waiting views and a flag for a queued run loop task; both are statics without a lock, so
 * they belong to one thread.
 */
#include "platform/uikit/UIViewLayout.h"

#include "platform/foundation/NSRunLoop.h"

#include <algorithm>
#include <vector>

namespace UIViewLayout {

namespace {

// One axis: the leading margin, the size and the trailing margin share `delta`.
void resizeAxis(CGFloat& origin, CGFloat& size, CGFloat superSize, CGFloat delta, bool flexLeading, bool flexSize, bool flexTrailing)
{
    // Say a superview grows from 320 to 380, with origin 20, size 200 and so a trailing margin of
    // 100. If size and trailing margin flex, they share the 60 as 200 to 100: the size becomes
    // 240, the margin 120, and the origin stays.
    CGFloat leading = origin;
    CGFloat trailing = superSize - origin - size;
    CGFloat flexible = (flexLeading ? leading : 0) + (flexSize ? size : 0) + (flexTrailing ? trailing : 0);
    int parts = int(flexLeading) + int(flexSize) + int(flexTrailing);
    if (parts == 0)
        return;
    auto share = [&](bool flex, CGFloat part) -> CGFloat {
        if (!flex)
            return 0;
        // When the flexible parts add up to zero or less there are no proportions to go by, so
        // they get equal shares.
        return flexible > 0 ? delta * part / flexible : delta / parts;
    };
    origin += share(flexLeading, leading);
    size += share(flexSize, size);
}

std::vector<std::weak_ptr<UIView>>& waiting()
{
    // Weak, so that a view waiting for layout can still be freed.
    static std::vector<std::weak_ptr<UIView>> views;
    return views;
}

bool& passScheduled()
{
    static bool scheduled = false;
    return scheduled;
}

} // namespace

CGRect autoresizedFrame(CGRect frame, unsigned mask, CGSize oldSuperSize, CGSize newSuperSize)
{
    resizeAxis(frame.origin.x, frame.size.width, oldSuperSize.width, newSuperSize.width - oldSuperSize.width,
        mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth, mask & UIViewAutoresizingFlexibleRightMargin);
    resizeAxis(frame.origin.y, frame.size.height, oldSuperSize.height, newSuperSize.height - oldSuperSize.height,
        mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight, mask & UIViewAutoresizingFlexibleBottomMargin);
    return frame;
}

CGRect contentRect(UIViewContentMode mode, CGSize content, CGRect bounds)
{
    CGFloat bw = bounds.size.width, bh = bounds.size.height;
    CGFloat x = bounds.origin.x, y = bounds.origin.y;
    switch (mode) {
    case UIViewContentModeScaleToFill:
    case UIViewContentModeRedraw:
        return bounds;
    case UIViewContentModeScaleAspectFit:
    case UIViewContentModeScaleAspectFill: {
        if (content.width <= 0 || content.height <= 0)
            return bounds;
        CGFloat sx = bw / content.width, sy = bh / content.height;
        // Content of 200 by 100 in bounds of 100 by 100 gives ratios 0.5 and 1. Fit takes 0.5, for
        // 100 by 50 with 25 free above and below; fill takes 1, so 50 stick out on each side.
        CGFloat s = mode == UIViewContentModeScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        CGFloat w = content.width * s, h = content.height * s;
        return CGRectMake(x + (bw - w) / 2, y + (bh - h) / 2, w, h);
    }
    default:
        break;
    }
    CGFloat w = content.width, h = content.height;
    // Content larger than the bounds makes these differences negative, so it overhangs on the side
    // away from its alignment, or on both when centred.
    CGFloat left = x, right = x + bw - w, midX = x + (bw - w) / 2;
    CGFloat top = y, bottom = y + bh - h, midY = y + (bh - h) / 2;
    switch (mode) {
    case UIViewContentModeTop: return CGRectMake(midX, top, w, h);
    case UIViewContentModeBottom: return CGRectMake(midX, bottom, w, h);
    case UIViewContentModeLeft: return CGRectMake(left, midY, w, h);
    case UIViewContentModeRight: return CGRectMake(right, midY, w, h);
    case UIViewContentModeTopLeft: return CGRectMake(left, top, w, h);
    case UIViewContentModeTopRight: return CGRectMake(right, top, w, h);
    case UIViewContentModeBottomLeft: return CGRectMake(left, bottom, w, h);
    case UIViewContentModeBottomRight: return CGRectMake(right, bottom, w, h);
    default: return CGRectMake(midX, midY, w, h);
    }
}

CAContentsGravity gravityForContentMode(UIViewContentMode mode)
{
    switch (mode) {
    case UIViewContentModeScaleAspectFit: return kCAGravityResizeAspect;
    case UIViewContentModeScaleAspectFill: return kCAGravityResizeAspectFill;
    case UIViewContentModeCenter: return kCAGravityCenter;
    case UIViewContentModeTop: return kCAGravityTop;
    case UIViewContentModeBottom: return kCAGravityBottom;
    case UIViewContentModeLeft: return kCAGravityLeft;
    case UIViewContentModeRight: return kCAGravityRight;
    case UIViewContentModeTopLeft: return kCAGravityTopLeft;
    case UIViewContentModeTopRight: return kCAGravityTopRight;
    case UIViewContentModeBottomLeft: return kCAGravityBottomLeft;
    case UIViewContentModeBottomRight: return kCAGravityBottomRight;
    // Scale to fill and redraw end here, in step with contentRect, which gives them the whole
    // bounds.
    default: return kCAGravityResize;
    }
}

void scheduleLayoutPass(const std::shared_ptr<UIView>& view)
{
    waiting().push_back(view);
    if (passScheduled())
        return;
    passScheduled() = true;
    NSRunLoop::mainRunLoop().post([] { runLayoutPass(); });
}

void runLayoutPass()
{
    // Flag and list are reset before any layout runs: a view that asks for layout during the pass
    // goes into a new list and queues another pass, instead of growing the vector being walked.
    passScheduled() = false;
    auto views = std::move(waiting());
    waiting().clear();
    for (auto& weak : views)
        if (auto view = weak.lock())
            view->layoutIfNeeded();
}

} // namespace UIViewLayout
