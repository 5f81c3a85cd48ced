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
    if (std::isnan(value))
        return 0;
    constexpr CGFloat low = std::numeric_limits<int32_t>::min();
    constexpr CGFloat high = std::numeric_limits<int32_t>::max();
    return std::trunc(std::clamp(value, low, high));
}

namespace {

// Reads the frame once, lets `change` edit the copy, and sets it once.
template<class Change>
void changeFrame(UIView& view, Change change)
{
    CGRect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

}

void setFrameOrigin(UIView& view, CGPoint origin)
{
    changeFrame(view, [origin](CGRect& frame) { frame.origin = origin; });
}

void setFrameSize(UIView& view, CGSize size)
{
    changeFrame(view, [size](CGRect& frame) { frame.size = size; });
}

void setFrameOriginX(UIView& view, CGFloat x)
{
    changeFrame(view, [x](CGRect& frame) { frame.origin.x = x; });
}

void setFrameOriginY(UIView& view, CGFloat y)
{
    changeFrame(view, [y](CGRect& frame) { frame.origin.y = y; });
}

void setFrameWidth(UIView& view, CGFloat width)
{
    changeFrame(view, [width](CGRect& frame) { frame.size.width = width; });
}

void setFrameHeight(UIView& view, CGFloat height)
{
    changeFrame(view, [height](CGRect& frame) { frame.size.height = height; });
}

void normalize(UIView& view)
{
    CGRect frame = view.frame();
    view.setFrame(CGRectMake(truncateToInt32(frame.origin.x), truncateToInt32(frame.origin.y), truncateToInt32(frame.size.width), truncateToInt32(frame.size.height)));
}

CGFloat originX(const UIView& view) { return view.frame().origin.x; }
CGFloat originY(const UIView& view) { return view.frame().origin.y; }
CGFloat wigth(const UIView& view) { return view.frame().size.width; }
CGFloat height(const UIView& view) { return view.frame().size.height; }
