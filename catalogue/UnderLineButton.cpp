/*
 * Draws the button as usual, then strokes a line over it from the left to the right of the bottom
 * edge.
 */
#include "catalogue/UnderLineButton.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"

void UnderLineButton::drawRect(CGRect rect)
{
    UIButton::drawRect(rect);
    auto color = titleColorForState(UIControlStateNormal);
    if (!color)
        return;
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGContextSetStrokeColorWithColor(context, color->CGColor());
    CGContextSetLineWidth(context, 3);
    // Both ends lie on the edge itself, so half of the line's width falls below rect.
    CGPoint segment[] = { { 0, rect.size.height }, { rect.size.width, rect.size.height } };
    CGContextStrokeLineSegments(context, segment, 2);
}
