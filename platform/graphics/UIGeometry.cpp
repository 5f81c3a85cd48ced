/*
 * Shrinks a rectangle by a distance per edge; a negative inset moves its edge outward.
 */
#include "platform/graphics/UIGeometry.h"

CGRect UIEdgeInsetsInsetRect(CGRect rect, UIEdgeInsets insets)
{
    rect.origin.x += insets.left;
    rect.origin.y += insets.top;
    rect.size.width -= insets.left + insets.right;
    rect.size.height -= insets.top + insets.bottom;
    return rect;
}
