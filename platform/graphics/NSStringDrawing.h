#pragma once

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIColor.h"

#include <string>

// The platform's string measuring and drawing, as free functions over UTF-8
// text. Drawing goes to the current context (UIGraphicsGetCurrentContext) and
// does nothing without one; the font-based calls draw in the context's fill
// colour, the attribute-based ones in the foreground colour (black by default).

enum UIBaselineAdjustment {
    UIBaselineAdjustmentAlignBaselines = 0,
    UIBaselineAdjustmentAlignCenters = 1,
    UIBaselineAdjustmentNone = 2,
};

// The attribute dictionary of the attribute-based calls.
struct NSStringAttributes {
    UIFontRef font;            // NSFontAttributeName; the system font of 12 when null
    UIColorRef foregroundColor; // NSForegroundColorAttributeName
};

// One line, no limit.
CGSize sizeWithFont(const std::string& text, const UIFontRef& font);
// One line cut at width by the mode.
CGSize sizeWithFont(const std::string& text, const UIFontRef& font, CGFloat forWidth, NSLineBreakMode mode);
// Lines within the size (its height limits the number of whole lines).
CGSize sizeWithFont(const std::string& text, const UIFontRef& font, CGSize constrainedToSize, NSLineBreakMode mode);
// One line shrunk toward minFontSize to fit the width; actualFontSize (may be null) receives the size used.
CGSize sizeWithFont(const std::string& text, const UIFontRef& font, CGFloat minFontSize, CGFloat* actualFontSize, CGFloat forWidth, NSLineBreakMode mode);
CGSize sizeWithAttributes(const std::string& text, const NSStringAttributes& attributes);

// Top-left of the line at point; answer the size drawn.
CGSize drawAtPoint(const std::string& text, CGPoint point, const UIFontRef& font);
CGSize drawAtPoint(const std::string& text, CGPoint point, CGFloat forWidth, const UIFontRef& font, NSLineBreakMode mode);
CGSize drawAtPoint(const std::string& text, CGPoint point, CGFloat forWidth, const UIFontRef& font, CGFloat minFontSize, CGFloat* actualFontSize, NSLineBreakMode mode, UIBaselineAdjustment baselineAdjustment);
void drawAtPoint(const std::string& text, CGPoint point, const NSStringAttributes& attributes);
CGSize drawInRect(const std::string& text, CGRect rect, const UIFontRef& font);
CGSize drawInRect(const std::string& text, CGRect rect, const UIFontRef& font, NSLineBreakMode mode);
CGSize drawInRect(const std::string& text, CGRect rect, const UIFontRef& font, NSLineBreakMode mode, NSTextAlignment alignment);
void drawInRect(const std::string& text, CGRect rect, const NSStringAttributes& attributes);
