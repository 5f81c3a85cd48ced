/*
 * Stores a label's text and style and draws them through TextLayout. Setters record a value and
 * ask for a redraw; the layout is built afresh when drawing or measuring, so no cached one can go
 * stale. fontForDrawing picks the size for drawing and for textRectForBounds, while sizeThatFits
 * measures with the font as set.
 */
#include "platform/uikit/UILabel.h"

#include "platform/graphics/UIGraphics.h"

#include <algorithm>

namespace {

// The phone's label font when none is set.
constexpr CGFloat kDefaultFontSize = 17;

} // namespace

void UILabel::initWithFrame(CGRect frame)
{
    font_ = UIFont::systemFontOfSize(kDefaultFontSize);
    textColor_ = UIColor::blackColor();
    // The font and colour are set first, so they are in place for whatever the base set-up calls.
    UIView::initWithFrame(frame);
    setUserInteractionEnabled(false);
    setOpaque(false);
    // The text is laid out to the bounds, so a new size needs a new drawing rather than a
    // stretched old one.
    setContentMode(UIViewContentModeRedraw);
}

void UILabel::setText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    setNeedsDisplay();
}

void UILabel::setFont(UIFontRef font)
{
    // Null brings back the default, which keeps font_ fit for the dereferences in fontForDrawing.
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(kDefaultFontSize);
    setNeedsDisplay();
}

void UILabel::setTextColor(UIColorRef color)
{
    textColor_ = color ? std::move(color) : UIColor::blackColor();
    setNeedsDisplay();
}

void UILabel::setHighlightedTextColor(UIColorRef color)
{
    highlightedTextColor_ = std::move(color);
    setNeedsDisplay();
}

void UILabel::setHighlighted(bool highlighted)
{
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    // Without a highlighted colour both states look the same, so no redraw is needed.
    if (highlightedTextColor_)
        setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(int lines)
{
    // Negative counts become 0.
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool adjusts)
{
    adjustsFontSizeToFitWidth_ = adjusts;
    setNeedsDisplay();
}

void UILabel::setMinimumFontSize(CGFloat size)
{
    minimumFontSize_ = size;
    setNeedsDisplay();
}

UIFontRef UILabel::fontForDrawing() const
{
    // Shrinking applies to a single line with a positive minimum size; otherwise the font is used
    // as set.
    if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1 || text_.empty() || minimumFontSize_ <= 0)
        return font_;
    // The minimum is capped at the font's own size: a minimum of 20 with a 17-point font becomes
    // 17, so the lower limit cannot exceed the starting size.
    CGFloat size = TextLayout::fittingFontSize(text_, font_, std::min(minimumFontSize_, font_->pointSize()), bounds().size.width);
    return size == font_->pointSize() ? font_ : font_->fontWithSize(size);
}

CGRect UILabel::textRectForBounds(CGRect bounds, int numberOfLines) const
{
    TextLayout layout(text_, fontForDrawing(), bounds.size.width, lineBreakMode_, numberOfLines);
    CGSize size = layout.size();
    size.width = std::min(size.width, bounds.size.width);
    size.height = std::min(size.height, bounds.size.height);
    return CGRectMake(bounds.origin.x, bounds.origin.y, size.width, size.height);
}

void UILabel::drawTextInRect(CGRect rect)
{
    if (text_.empty())
        return;
    auto context = UIGraphicsGetCurrentContext();
    const UIColorRef& color = highlighted_ && highlightedTextColor_ ? highlightedTextColor_ : textColor_;
    TextLayout layout(text_, fontForDrawing(), rect.size.width, lineBreakMode_, numberOfLines_);
    // The text sits in the middle of the label, as on the phone.
    CGFloat height = std::min(layout.size().height, rect.size.height);
    // Text 20 high in a rect 44 high starts (44 - 20) / 2 = 12 points down.
    CGRect box = CGRectMake(rect.origin.x, rect.origin.y + (rect.size.height - height) / 2, rect.size.width, height);
    // For text taller than the rect the capped height has put the box at the rect's top; the box
    // then gets its full height back, and the clip cuts what hangs over.
    if (height < layout.size().height)
        box.size.height = layout.size().height;
    // Saved and restored so that the clip does not outlast this text.
    CGContextSaveGState(context);
    CGContextClipToRect(context, rect);
    layout.draw(context, box, textAlignment_, color->CGColor());
    CGContextRestoreGState(context);
}

void UILabel::drawRect(CGRect)
{
    drawTextInRect(bounds());
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    // A single line is measured at width 0, so the offered width has no effect on its size.
    CGFloat width = numberOfLines_ == 1 ? 0 : size.width;
    TextLayout layout(text_, font_, width, lineBreakMode_, numberOfLines_);
    return layout.size();
}
