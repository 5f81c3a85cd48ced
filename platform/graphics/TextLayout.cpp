/*
 * Lays text out with Pango and draws it through cairo, keeping Pango's units (PANGO_SCALE to a
 * point) inside. The constructor sets up the font, wrapping and ellipsis; limitHeight may then
 * lower the line limit, and it must run before measuring or drawing to have effect on them. size
 * and draw walk the lines the same way, stopping at lineCount. Vertical measure comes from the
 * font's line height, while the position of each baseline comes from Pango.
 */
#include "platform/graphics/TextLayout.h"

#include "platform/graphics/CGContextImpl.h"
#include "platform/graphics/FontSystem.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sizes the phone reports are whole points; a hair of float noise must not
// push a width to the next point.
CGFloat roundUp(CGFloat v) { return std::ceil(v - 1e-6); }

bool truncates(NSLineBreakMode mode)
{
    return mode == NSLineBreakByTruncatingHead || mode == NSLineBreakByTruncatingMiddle || mode == NSLineBreakByTruncatingTail;
}

PangoEllipsizeMode ellipsizeFor(NSLineBreakMode mode)
{
    switch (mode) {
    case NSLineBreakByTruncatingHead:
        return PANGO_ELLIPSIZE_START;
    case NSLineBreakByTruncatingMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case NSLineBreakByTruncatingTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

}

// font_ is set before the body runs and is never null, so the other methods use it unchecked. A
// maxWidth of 0 or less leaves Pango's width unset, and the text then breaks only at its own line
// breaks.
TextLayout::TextLayout(const std::string& text, const UIFontRef& font, CGFloat maxWidth, NSLineBreakMode mode, int numberOfLines)
    : font_(font ? font : UIFont::systemFontOfSize(UIFont::defaultSize))
    , mode_(mode)
{
    layout_ = pango_layout_new(FontSystem::context());
    pango_layout_set_font_description(layout_, font_->pangoDescription());
    pango_layout_set_text(layout_, text.c_str(), int(text.size()));
    // A line broken inside a word ends at the last character that fits, as
    // the phone breaks it: Pango would add a hyphen there, which the text
    // does not hold (a single cut line then read "(Righ-").
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout_, attributes);
    // The layout holds its own reference to the list, so ours is dropped here.
    pango_attr_list_unref(attributes);
    bool singleClippedLine = mode == NSLineBreakByClipping && numberOfLines == 1;
    if (maxWidth > 0 && !singleClippedLine) {
        // Rounded down so that the lines never get more room than asked: 100.5 points become
        // 102912 units.
        pango_layout_set_width(layout_, int(std::floor(maxWidth * PANGO_SCALE)));
        // Word wrapping breaks inside a word only when the word alone is too wide.
        pango_layout_set_wrap(layout_, mode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        if (truncates(mode) && numberOfLines > 0) {
            pango_layout_set_ellipsize(layout_, ellipsizeFor(mode));
            // A negative height is a number of lines.
            pango_layout_set_height(layout_, -numberOfLines);
        }
    }
    // A single clipped line is not wrapped: it runs on and the drawing cuts it.
    if (singleClippedLine && maxWidth > 0)
        clipWidth_ = maxWidth;
    if (numberOfLines > 0)
        lineLimit_ = numberOfLines;
}

TextLayout::~TextLayout()
{
    if (layout_)
        g_object_unref(layout_);
}

// The limit is applied here as well as in Pango, because Pango sees it only in the truncating
// modes and counts it per paragraph, so text with line breaks can hold more lines than allowed.
int TextLayout::lineCount() const
{
    int lines = pango_layout_get_line_count(layout_);
    return lineLimit_ > 0 ? std::min(lines, lineLimit_) : lines;
}

// With a line height of 14, a height of 40 keeps 2 lines and a height of 5 still keeps 1. The
// small addend lets a height that is a hair under a whole number of lines count as that number.
// Repeated calls can lower the limit but not raise it.
void TextLayout::limitHeight(CGFloat height)
{
    CGFloat line = font_->lineHeight();
    int fit = std::max(1, int(std::floor((height + 1e-6) / line)));
    lineLimit_ = lineLimit_ > 0 ? std::min(lineLimit_, fit) : fit;
    // A truncating layout built without a line limit has no ellipsis yet; it is turned on here,
    // now that the number of lines is known. Without a width there is nothing to cut against.
    if (truncates(mode_) && pango_layout_get_width(layout_) > 0) {
        pango_layout_set_ellipsize(layout_, ellipsizeFor(mode_));
        pango_layout_set_height(layout_, -lineLimit_);
    }
}

CGSize TextLayout::size() const
{
    int lines = lineCount();
    CGFloat width = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    int index = 0;
    // The body runs before the limit is tested, so the first line is measured even for empty text.
    // Lines past the limit do not widen the result.
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        width = std::max(width, CGFloat(logical.width) / PANGO_SCALE);
    } while (++index < lines && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    if (clipWidth_ > 0)
        width = std::min(width, clipWidth_);
    // The height is rounded once for the whole text: three lines of 13.4 give 41, not 42.
    return { roundUp(width), roundUp(lines * font_->lineHeight()) };
}

CGFloat TextLayout::baseline() const
{
    return CGFloat(pango_layout_get_baseline(layout_)) / PANGO_SCALE;
}

CGRect TextLayout::caretRectAtEnd(CGFloat width, NSTextAlignment alignment) const
{
    // Pango places the cursor by byte index, so the length in bytes means the position after the
    // last character.
    int length = int(std::strlen(pango_layout_get_text(layout_)));
    PangoRectangle caret;
    pango_layout_get_cursor_pos(layout_, length, &caret, nullptr);
    // The end lies on the last line; draw shifts each line by its alignment.
    PangoLayoutIter* iter = pango_layout_get_iter(layout_);
    while (pango_layout_iter_next_line(iter)) { }
    PangoRectangle line;
    pango_layout_iter_get_line_extents(iter, nullptr, &line);
    pango_layout_iter_free(iter);
    CGFloat lineWidth = CGFloat(line.width) / PANGO_SCALE;
    // Pango's own line offset is taken out, as in draw, before the alignment is added. For an 80
    // wide line centred in 200, a caret at 80 moves by 60 to 140; aligned right it moves by 120 to
    // 200.
    CGFloat x = CGFloat(caret.x - line.x) / PANGO_SCALE;
    if (alignment == NSTextAlignmentCenter)
        x += (width - lineWidth) / 2;
    else if (alignment == NSTextAlignmentRight)
        x += width - lineWidth;
    return CGRectMake(x, CGFloat(caret.y) / PANGO_SCALE, 0, CGFloat(caret.height) / PANGO_SCALE);
}

void TextLayout::draw(const CGContextRef& context, CGRect rect, NSTextAlignment alignment, const CGColorRef& color) const
{
    if (!context)
        return;
    CGContext::Impl& impl = context->impl();
    CGColorRef ink = color ? color : impl.state().fillColor;
    int lines = lineCount();
    CGFloat lineHeight = font_->lineHeight();
    drawWithEffects(impl, [&](cairo_t* cr, double alpha) {
        cairo_save(cr);
        if (mode_ == NSLineBreakByClipping) {
            // The clip takes the whole current path, which cairo_save does not set aside, so a
            // leftover path would widen it.
            cairo_new_path(cr);
            cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
            cairo_clip(cr);
        }
        setSourceColor(cr, ink, alpha);
        PangoLayoutIter* iter = pango_layout_get_iter(layout_);
        // Two limits end the loop: lineCount and the rectangle's height. With a line height of 14
        // and a height of 30, the second line ends at 28 and is drawn, while a third would end at
        // 42 and is not.
        int index = 0;
        do {
            // A line that would end below the rectangle is left out (the first always draws).
            if (index > 0 && (index + 1) * lineHeight > rect.size.height + 1e-6)
                break;
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            CGFloat lineWidth = CGFloat(logical.width) / PANGO_SCALE;
            CGFloat x = rect.origin.x - CGFloat(logical.x) / PANGO_SCALE;
            if (alignment == NSTextAlignmentCenter)
                x += (rect.size.width - lineWidth) / 2;
            else if (alignment == NSTextAlignmentRight)
                x += rect.size.width - lineWidth;
            // Pango counts the baseline from the top of the layout, and showing a line starts from
            // the baseline's left end, not from its top.
            CGFloat baselineY = rect.origin.y + CGFloat(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
            cairo_move_to(cr, x, baselineY);
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        } while (++index < lines && pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        cairo_restore(cr);
    });
}

CGFloat TextLayout::fittingFontSize(const std::string& text, const UIFontRef& font, CGFloat minimumSize, CGFloat width)
{
    UIFontRef base = font ? font : UIFont::systemFontOfSize(UIFont::defaultSize);
    for (CGFloat size = base->pointSize(); size > minimumSize; size -= 0.5) {
        // Width 0 keeps the line unbroken and unclipped, so size gives its full width, rounded up:
        // 99.3 counts as 100. From 12 down to a minimum of 10 the sizes tried are 12, 11.5, 11 and
        // 10.5.
        TextLayout layout(text, base->fontWithSize(size), 0, NSLineBreakByClipping, 1);
        if (layout.size().width <= width)
            return size;
    }
    // The minimum is returned without being measured. It is held at 0.5 or more because UIFont
    // turns a size of 0 or less into its default size, which would make the text large again.
    return std::max(minimumSize, 0.5);
}
