/*
 * Changes one part of a view's frame by copying the frame, replacing that part and storing the
 * whole frame back, so the other parts keep their values. The rounding helper turns any number
 * into a whole one within the 32-bit range, and normalize applies it to all four frame numbers.
 */
#include "kit/categories/UIViewFrameOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/uikit/UIView.h"

// A trip through a 32-bit integer, with the out-of-range values that such a
// trip cannot carry pinned to its ends instead of left undefined.
CGFloat truncateToInt32(CGFloat value)
{
    // No comparison orders a NaN, so clamp could not pin it; it becomes 0 here.
    if (std::isnan(value))
        return 0;
    constexpr CGFloat low = std::numeric_limits<int32_t>::min();
    constexpr CGFloat high = std::numeric_limits<int32_t>::max();
    // Truncation goes toward zero: 12.9 gives 12 and -12.9 gives -12, not -13.
    return std::trunc(std::clamp(value, low, high));
}

void setFrameOrigin(UIView& view, CGPoint origin)
{
    CGRect frame = view.frame();
    frame.origin = origin;
    view.setFrame(frame);
}

void setFrameSize(UIView& view, CGSize size)
{
    CGRect frame = view.frame();
    frame.size = size;
    view.setFrame(frame);
}

void setFrameOriginX(UIView& view, CGFloat x)
{
    CGRect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

void setFrameOriginY(UIView& view, CGFloat y)
{
    CGRect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

void setFrameWidth(UIView& view, CGFloat width)
{
    CGRect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void setFrameHeight(UIView& view, CGFloat height)
{
    CGRect frame = view.frame();
    frame.size.height = height;
    view.setFrame(frame);
}

void normalize(UIView& view)
{
    CGRect frame = view.frame();
    // Origin and size are cut separately, so the far edge can move by more than a point: x 10.7
    // and width 99.9 end at 110.6, but 10 and 99 end at 109.
    view.setFrame(CGRectMake(truncateToInt32(frame.origin.x), truncateToInt32(frame.origin.y), truncateToInt32(frame.size.width), truncateToInt32(frame.size.height)));
}

CGFloat originX(const UIView& view) { return view.frame().origin.x; }
CGFloat originY(const UIView& view) { return view.frame().origin.y; }
CGFloat wigth(const UIView& view) { return view.frame().size.width; }
CGFloat height(const UIView& view) { return view.frame().size.height; }
