#include "kit/controls/UIHintView.h"

#include <cmath>

#include "platform/graphics/UIGraphics.h"

namespace {

constexpr CGFloat kCornerRadius = 5;

// The bubble from the tail's left side round the body to the tail's tip,
// between the lines y = top and y = bottom (the tail hangs below bottom).
// The fill and its stroke trace it half a point apart.
void addBubble(const CGContextRef& c, CGFloat xs, CGFloat xl, CGFloat xr, CGFloat top, CGFloat bottom, CGFloat bottomLeftX)
{
    CGContextMoveToPoint(c, xs, bottom);
    CGContextAddArcToPoint(c, xr, bottom, xr + 5, top, kCornerRadius);
    CGContextAddArcToPoint(c, xr, top, 6, top, kCornerRadius);
    CGContextAddArcToPoint(c, 1, top, 1, top + 5, kCornerRadius);
    CGContextAddArcToPoint(c, bottomLeftX, bottom, bottomLeftX + 5, bottom, kCornerRadius);
    CGContextAddLineToPoint(c, xl, bottom);
    CGContextAddLineToPoint(c, xl + 4, bottom + 6);
    CGContextAddLineToPoint(c, xl + 8, bottom);
}

}

void UIHintView::drawRect(CGRect rect)
{
    CGContextRef c = UIGraphicsGetCurrentContext();
    if (!c)
        return;
    const CGFloat w = std::trunc(rect.size.width);
    const CGFloat h = std::trunc(rect.size.height);
    const double s = shiftX_;
    const CGFloat xs = std::trunc(s + 4);
    const CGFloat xl = std::trunc(s - 4);
    // The right side is always odd.
    const CGFloat xr = std::fmod(w, 2) == 0 ? w - 9 : w - 8;

    // The body, filled, casting the shadow.
    CGContextBeginPath(c);
    CGContextSetRGBFillColor(c, 0, 0, 0, 0.7);
    addBubble(c, xs, xl, xr, 1.5, h - 17, 2);
    CGColorRef shadow = UIColor::colorWithRed(0, 0, 0, 0.7)->CGColor();
    CGContextSetShadowWithColor(c, CGSizeMake(4, 4), 4, shadow);
    CGContextFillPath(c);

    // The outline, left open; the shadow stays set, so it casts one too.
    CGContextBeginPath(c);
    CGContextSetLineWidth(c, 1.5);
    CGContextSetRGBStrokeColor(c, 0.8, 0.8, 0.8, 1.0);
    addBubble(c, xs, xl, xr, 0.5, h - 17.5, 1);
    CGContextStrokePath(c);
}
