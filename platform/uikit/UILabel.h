#pragma once

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIView.h"

#include <string>

// A view that draws a text: one font and colour, aligned, on a number of
// lines (0: as many as it takes), broken or cut as its mode says, optionally
// shrunk to fit its width on one line. It takes no touches unless told to.
class UILabel : public UIView {
public:
    void initWithFrame(CGRect frame) override;

    const std::string& text() const { return text_; }
    virtual void setText(const std::string& text);
    const UIFontRef& font() const { return font_; }
    virtual void setFont(UIFontRef font);
    const UIColorRef& textColor() const { return textColor_; }
    virtual void setTextColor(UIColorRef color);
    // Drawn instead of textColor while highlighted (a selected table row's
    // labels); none keeps textColor.
    const UIColorRef& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(UIColorRef color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    CGFloat minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(CGFloat size);

    // The font the text is drawn in (smaller than font() when shrunk to fit).
    UIFontRef fontForDrawing() const;
    virtual CGRect textRectForBounds(CGRect bounds, int numberOfLines) const;
    virtual void drawTextInRect(CGRect rect);
    void drawRect(CGRect rect) override;
    CGSize sizeThatFits(CGSize size) const override;

private:
    std::string text_;
    UIFontRef font_;
    UIColorRef textColor_;
    UIColorRef highlightedTextColor_;
    NSTextAlignment textAlignment_ { NSTextAlignmentLeft };
    NSLineBreakMode lineBreakMode_ { NSLineBreakByTruncatingTail };
    int numberOfLines_ { 1 };
    bool adjustsFontSizeToFitWidth_ { false };
    CGFloat minimumFontSize_ { 0 };
    bool highlighted_ { false };
};
