/*
 * Draws the callout as two passes over nearly the same path: a translucent black fill with its
 * shadow, then a grey line around it. Both start right of the pointer, run round the four corners
 * and come back through the pointer's tip, so shiftX and the given rect alone decide the shape.
 */
#include "kit/controls/UIHintView.h"

#include <cmath>

#include "platform/graphics/UIGraphics.h"

namespace {

constexpr CGFloat kCornerRadius = 5;

}

void UIHintView::drawRect(CGRect rect)
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGFloat w = std::trunc(rect.size.width);
    const CGFloat h = std::trunc(rect.size.height);
    // One read of the atomic keeps both sides of the pointer, in both passes, on the same position
    // even if it is set meanwhile.
    const double s = shiftX_;
    const CGFloat xs = std::trunc(s + 4);
    const CGFloat xl = std::trunc(s - 4);
    // The right side is always odd.
    const CGFloat xr = std::fmod(w, 2) == 0 ? w - 9 : w - 8;

    // The body, filled, casting the shadow.
    CGContextBeginPath(c);
    CGContextSetRGBFillColor(c, 0, 0, 0, 0.7);
    CGContextMoveToPoint(c, xs, h - 17);
    CGContextAddArcToPoint(c, xr, h - 17, xr + 5, 1.5, kCornerRadius);
    CGContextAddArcToPoint(c, xr, 1.5, 6, 1.5, kCornerRadius);
    CGContextAddArcToPoint(c, 1, 1.5, 1, 6.5, kCornerRadius);
    CGContextAddArcToPoint(c, 2, h - 17, 7, h - 17, kCornerRadius);
    CGContextAddLineToPoint(c, xl, h - 17);
    // With h = 60 and s = 50 the bottom edge lies at 43, and the pointer runs from x = 46 to its
    // tip at (50, 49) and back up at 54.
    CGContextAddLineToPoint(c, xl + 4, h - 11);
    CGContextAddLineToPoint(c, xl + 8, h - 17);
    CGColorRef shadow = UIColor::colorWithRed(0, 0, 0, 0.7)->CGColor();
    CGContextSetShadowWithColor(c, CGSizeMake(4, 4), 4, shadow);
    CGContextFillPath(c);

    // The outline, left open; the shadow stays set, so it casts one too.
    CGContextBeginPath(c);
    CGContextSetLineWidth(c, 1.5);
    CGContextSetRGBStrokeColor(c, 0.8, 0.8, 0.8, 1.0);
    CGContextMoveToPoint(c, xs, h - 17.5);
    CGContextAddArcToPoint(c, xr, h - 17.5, xr + 5, 0.5, kCornerRadius);
    CGContextAddArcToPoint(c, xr, 0.5, 6, 0.5, kCornerRadius);
    CGContextAddArcToPoint(c, 1, 0.5, 1, 5.5, kCornerRadius);
    CGContextAddArcToPoint(c, 1, h - 17.5, 6, h - 17.5, kCornerRadius);
    CGContextAddLineToPoint(c, xl, h - 17.5);
    CGContextAddLineToPoint(c, xl + 4, h - 11.5);
    CGContextAddLineToPoint(c, xl + 8, h - 17.5);
    CGContextStrokePath(c);
}
