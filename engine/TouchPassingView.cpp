/*
 * Hits on the container itself become null; subview hits stay.
 */
#include "engine/TouchPassingView.h"

UIView* TouchPassingView::hitTest(CGPoint point, UIEvent* event)
{
    auto* hit = UIView::hitTest(point, event);
    return hit == this ? nullptr : hit;
}
