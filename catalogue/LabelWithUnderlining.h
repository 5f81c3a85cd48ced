#pragma once

#include "platform/uikit/UILabel.h"

#include <string>

// A help link's text, drawn word by word in italic 13 pt with a line under
// each word; words wrap whole, and a word wider than the width stands alone
// past the edge. The label's own text stays empty.
class LabelWithUnderlining : public UILabel {
public:
    void setText(const std::string& text) override;
    const std::string& textWithUnderlining() const { return m_textWithUnderlining; }
    void drawRect(CGRect rect) override;

    // The height the text takes in the rectangle's width, in whole points.
    static int getHeightWithRect(CGRect rect, const std::string& string);
    static CGSize getSizeWithWord(const std::string& word, const UIFontRef& font);
    static UIFontRef linkFont();

private:
    std::string m_textWithUnderlining;
};
