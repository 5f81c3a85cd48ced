#pragma once

#include "platform/graphics/UIColor.h"
#include "platform/uikit/UIButton.h"

#include <cstdint>

// A tab of the index panel: a button that draws its own rounded shape (left
// corners rounded for the first tab, right corners for the last), lighter
// while selected or touched.
class CNIndexTab : public UIButton {
public:
    enum Type : int32_t { Middle = 0, First = 1, Last = 2 };

    void initWithFrame(CGRect frame) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void drawRect(CGRect rect) override;

    int32_t indexTabType() const { return indexTabType_; }
    void setIndexTabType(int32_t type) { indexTabType_ = type; setNeedsDisplay(); }
    const UIColorRef& bgColor() const { return bgColor_; }
    void setBgColor(UIColorRef color) { bgColor_ = std::move(color); setNeedsDisplay(); }
    const UIColorRef& outlineColor() const { return outlineColor_; }

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    void updateColors();

    int32_t indexTabType_ { Middle };
    UIColorRef bgColor_;
    UIColorRef outlineColor_;
};
