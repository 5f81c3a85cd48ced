/*
 * Keeps a touch's position in window coordinates and converts it to a view's own space on each
 * request, so the answer follows a view that moves during the touch.
 */
#include "platform/uikit/UITouch.h"

#include "platform/uikit/UIView.h"

#include <algorithm>

CGPoint UITouch::locationInView(const UIView* view) const
{
    if (!view)
        return location_;
    return view->convertPointFromView(location_, nullptr);
}

CGPoint UITouch::previousLocationInView(const UIView* view) const
{
    if (!view)
        return previousLocation_;
    return view->convertPointFromView(previousLocation_, nullptr);
}

void UITouch::moveTo(CGPoint locationInWindow)
{
    // Saved before the overwrite, so the two positions stay one step apart.
    previousLocation_ = location_;
    location_ = locationInWindow;
}

bool UITouchSet::containsObject(const UITouch* touch) const
{
    return std::any_of(touches_.begin(), touches_.end(), [touch](const UITouchRef& t) { return t.get() == touch; });
}

void UITouchSet::addObject(const UITouchRef& touch)
{
    if (!containsObject(touch.get()))
        touches_.push_back(touch);
}
