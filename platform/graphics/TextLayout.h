#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"

#include <memory>
#include <string>

typedef struct _PangoLayout PangoLayout;

enum NSLineBreakMode {
    NSLineBreakByWordWrapping = 0,
    NSLineBreakByCharWrapping = 1,
    NSLineBreakByClipping = 2,
    NSLineBreakByTruncatingHead = 3,
    NSLineBreakByTruncatingTail = 4,
    NSLineBreakByTruncatingMiddle = 5,
};

enum NSTextAlignment {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
};

// Text laid out in one font by Pango: lines broken at maxWidth (0: no limit)
// by the mode, at most numberOfLines lines (0: no limit). Wrapping modes wrap;
// the truncating modes cut the last line that fits with an ellipsis; clipping
// keeps the last line whole and lets the drawing clip it. Any thread.
class TextLayout {
public:
    TextLayout(const std::string& text, const UIFontRef& font, CGFloat maxWidth, NSLineBreakMode mode, int numberOfLines);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Width of the widest line and height of the lines, rounded up to whole
    // points as the phone reports text sizes. Empty text measures 0 wide and
    // one line high.
    CGSize size() const;
    int lineCount() const;
    // Keeps only the lines that fit the height whole (at least one).
    void limitHeight(CGFloat height);
    // The first line's baseline below the layout's top.
    CGFloat baseline() const;
    // Where a caret after the last character stands, as draw places the text
    // in a rect of this width at the origin: a zero-wide rect as tall as the line.
    CGRect caretRectAtEnd(CGFloat width, NSTextAlignment alignment) const;

    // Draws with the context's fill colour (or color when given) into rect,
    // aligned horizontally; the top of the text at the rect's top. Lines that
    // fall below the rect are left out; nothing is drawn outside the rect's width
    // in clipping mode.
    void draw(const CGContextRef& context, CGRect rect, NSTextAlignment alignment, const CGColorRef& color) const;

    // The largest size, from the font's size down to minimumSize in steps of
    // half a point, at which the text fits the width on one line; minimumSize
    // when none does.
    static CGFloat fittingFontSize(const std::string& text, const UIFontRef& font, CGFloat minimumSize, CGFloat width);

private:
    PangoLayout* layout_ { nullptr };
    UIFontRef font_;
    NSLineBreakMode mode_ { NSLineBreakByWordWrapping };
    int lineLimit_ { 0 }; // 0: every line
    CGFloat clipWidth_ { 0 }; // a single clipped line reports at most this width
};
