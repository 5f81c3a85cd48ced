/*
 * Derives a bar's gradient, its hairline and the colour of its items from one base colour, so the
 * three stay in step.
 */
#include "platform/uikit/UIBarAppearance.h"

#include <algorithm>

namespace {

struct RGBA {
    CGFloat r, g, b, a;
};

RGBA componentsOf(const UIColorRef& color)
{
    // Opaque black stands in for a null colour.
    RGBA c { 0, 0, 0, 1 };
    if (color)
        color->getRed(&c.r, &c.g, &c.b, &c.a);
    return c;
}

RGBA baseColor(UIBarStyle style, const UIColorRef& tint)
{
    // A tint overrides the style altogether, its alpha included.
    if (tint)
        return componentsOf(tint);
    if (style == UIBarStyleDefault)
        return { 0.43, 0.52, 0.64, 1 };
    return { 0.12, 0.12, 0.12, style == UIBarStyleBlackTranslucent ? 0.75 : 1.0 };
}

} // namespace

void drawBarBackground(const CGContextRef& context, CGRect rect, UIBarStyle style, const UIColorRef& tint, bool lineAtBottom)
{
    RGBA base = baseColor(style, tint);
    // Goes 35% of the way to white: 0.12 becomes 0.428. The gradient runs from this shade at the
    // top to the base at the bottom.
    auto lighter = [](CGFloat v) { return std::min<CGFloat>(1, v + (1 - v) * 0.35); };
    CGFloat components[] = { lighter(base.r), lighter(base.g), lighter(base.b), base.a, base.r, base.g, base.b, base.a };
    CGFloat locations[] = { 0, 1 };
    auto gradient = CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, locations, 2);
    // Saved and restored so that the clip and fill colour do not reach the caller's later drawing.
    CGContextSaveGState(context);
    CGContextClipToRect(context, rect);
    CGContextDrawLinearGradient(context, gradient, CGPointMake(0, rect.origin.y), CGPointMake(0, CGRectGetMaxY(rect)), 0);
    CGContextSetRGBFillColor(context, base.r * 0.5, base.g * 0.5, base.b * 0.5, 1);
    CGContextFillRect(context, CGRectMake(rect.origin.x, lineAtBottom ? CGRectGetMaxY(rect) - 1 : rect.origin.y, rect.size.width, 1));
    CGContextRestoreGState(context);
}

UIColorRef barItemTintColor(UIBarStyle style, const UIColorRef& tint)
{
    RGBA base = baseColor(style, tint);
    // Opaque even where the bar is translucent.
    return UIColor::colorWithRed(base.r * 0.8, base.g * 0.8, base.b * 0.8, 1);
}
