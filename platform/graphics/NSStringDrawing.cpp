/*
 * Measures and draws strings by building a short-lived TextLayout for each call. Drawing goes
 * through two helpers, drawLine for a single line at a point and drawBlock for lines in a
 * rectangle, which hand the layout to the current context; measuring stops at the layout's size
 * and touches no context. The shrinking variants first ask TextLayout::fittingFontSize for a size,
 * then lay the text out again in that font. A null colour passed down means the context's fill
 * colour, so the attribute-based calls pick a colour of their own first.
 */
#include "platform/graphics/NSStringDrawing.h"

#include "platform/graphics/UIGraphics.h"

#include <cmath>
#include <limits>

namespace {

UIFontRef fontOr(const UIFontRef& font) { return font ? font : UIFont::systemFontOfSize(UIFont::defaultSize); }

// A width of 0 or less leaves the line unbroken and draws it in a rectangle as wide as it
// measures; a positive width serves for both breaking and drawing. With the limit of one line,
// text that wraps shows its first line and drops the rest.
CGSize drawLine(const std::string& text, CGPoint point, CGFloat width, const UIFontRef& font, NSLineBreakMode mode, const CGColorRef& color)
{
    TextLayout layout(text, fontOr(font), width, mode, 1);
    CGSize size = layout.size();
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGFloat drawWidth = width > 0 ? width : size.width;
    layout.draw(context, CGRectMake(point.x, point.y, drawWidth, size.height), NSTextAlignmentLeft, color);
    return size;
}

CGSize drawBlock(const std::string& text, CGRect rect, const UIFontRef& font, NSLineBreakMode mode, NSTextAlignment alignment, const CGColorRef& color)
{
    TextLayout layout(text, fontOr(font), rect.size.width, mode, 0);
    // This has to come before draw: the truncating modes put their ellipsis on the last line that
    // fits, which is known only now. At least one line is kept, so the returned height can exceed
    // a very low rectangle.
    layout.limitHeight(rect.size.height);
    layout.draw(UIGraphicsGetCurrentContext(), rect, alignment, color);
    return layout.size();
}

}

CGSize sizeWithFont(const std::string& text, const UIFontRef& font)
{
    return TextLayout(text, fontOr(font), 0, NSLineBreakByWordWrapping, 0).size();
}

CGSize sizeWithFont(const std::string& text, const UIFontRef& font, CGFloat forWidth, NSLineBreakMode mode)
{
    return TextLayout(text, fontOr(font), forWidth, mode, 1).size();
}

CGSize sizeWithFont(const std::string& text, const UIFontRef& font, CGSize constrainedToSize, NSLineBreakMode mode)
{
    TextLayout layout(text, fontOr(font), constrainedToSize.width, mode, 0);
    // A height of 0 or less, or one near the largest CGFloat, means no limit. limitHeight turns
    // height / line height into an int, which so large a value would overflow.
    if (constrainedToSize.height > 0 && constrainedToSize.height < std::numeric_limits<CGFloat>::max() / 2)
        layout.limitHeight(constrainedToSize.height);
    return layout.size();
}

CGSize sizeWithFont(const std::string& text, const UIFontRef& font, CGFloat minFontSize, CGFloat* actualFontSize, CGFloat forWidth, NSLineBreakMode mode)
{
    UIFontRef base = fontOr(font);
    // If even the minimum size is too wide, the layout below still cuts the line by the mode.
    CGFloat size = TextLayout::fittingFontSize(text, base, minFontSize, forWidth);
    if (actualFontSize)
        *actualFontSize = size;
    return TextLayout(text, base->fontWithSize(size), forWidth, mode, 1).size();
}

CGSize sizeWithAttributes(const std::string& text, const NSStringAttributes& attributes)
{
    return sizeWithFont(text, attributes.font);
}

CGSize drawAtPoint(const std::string& text, CGPoint point, const UIFontRef& font)
{
    return drawLine(text, point, 0, font, NSLineBreakByWordWrapping, nullptr);
}

CGSize drawAtPoint(const std::string& text, CGPoint point, CGFloat forWidth, const UIFontRef& font, NSLineBreakMode mode)
{
    return drawLine(text, point, forWidth, font, mode, nullptr);
}

CGSize drawAtPoint(const std::string& text, CGPoint point, CGFloat forWidth, const UIFontRef& font, CGFloat minFontSize, CGFloat* actualFontSize, NSLineBreakMode mode, UIBaselineAdjustment baselineAdjustment)
{
    // The full-size font is kept beside the shrunken one because the vertical adjustment needs the
    // metrics of both. With ascenders of 12 and 9 the baseline case adds 3 to y; with line heights
    // of 14 and 10 the centre case adds 2.
    UIFontRef base = fontOr(font);
    CGFloat size = TextLayout::fittingFontSize(text, base, minFontSize, forWidth);
    if (actualFontSize)
        *actualFontSize = size;
    UIFontRef used = base->fontWithSize(size);
    // A smaller font moves down so that its baseline (or its middle) stays
    // where the full-size font would have put it.
    if (baselineAdjustment == UIBaselineAdjustmentAlignBaselines)
        point.y += base->ascender() - used->ascender();
    else if (baselineAdjustment == UIBaselineAdjustmentAlignCenters)
        point.y += (base->lineHeight() - used->lineHeight()) / 2;
    return drawLine(text, point, forWidth, used, mode, nullptr);
}

void drawAtPoint(const std::string& text, CGPoint point, const NSStringAttributes& attributes)
{
    // Black is made here because a null colour would make the text take the context's fill colour.
    CGColorRef color = attributes.foregroundColor ? attributes.foregroundColor->CGColor() : CGColorCreateGenericGray(0, 1);
    drawLine(text, point, 0, attributes.font, NSLineBreakByWordWrapping, color);
}

CGSize drawInRect(const std::string& text, CGRect rect, const UIFontRef& font)
{
    return drawBlock(text, rect, font, NSLineBreakByWordWrapping, NSTextAlignmentLeft, nullptr);
}

CGSize drawInRect(const std::string& text, CGRect rect, const UIFontRef& font, NSLineBreakMode mode)
{
    return drawBlock(text, rect, font, mode, NSTextAlignmentLeft, nullptr);
}

CGSize drawInRect(const std::string& text, CGRect rect, const UIFontRef& font, NSLineBreakMode mode, NSTextAlignment alignment)
{
    return drawBlock(text, rect, font, mode, alignment, nullptr);
}

void drawInRect(const std::string& text, CGRect rect, const NSStringAttributes& attributes)
{
    CGColorRef color = attributes.foregroundColor ? attributes.foregroundColor->CGColor() : CGColorCreateGenericGray(0, 1);
    drawBlock(text, rect, attributes.font, NSLineBreakByWordWrapping, NSTextAlignmentLeft, color);
}
