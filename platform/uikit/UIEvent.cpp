/*
 * Collects the event's touches whose view is exactly the one given, subviews excluded.
 */
#include "platform/uikit/UIEvent.h"

UITouchSet UIEvent::touchesForView(const UIView* view) const
{
    UITouchSet touches;
    for (auto& touch : allTouches_)
        if (touch->view() == view)
            touches.addObject(touch);
    return touches;
}
