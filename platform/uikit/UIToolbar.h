#pragma once

#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <vector>

class UIBarButtonItem;

// A bar of items, left to right: buttons at their own widths, fixed spaces at
// theirs, and flexible spaces sharing what is left, so one flexible space
// pushes the items after it to the right edge.
class UIToolbar : public UIView {
public:
    static constexpr CGFloat kEdgeMargin = 6;
    static constexpr CGFloat kItemGap = 8;

    void initWithFrame(CGRect frame) override;

    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style);
    const UIColorRef& tintColor() const { return tintColor_; }
    void setTintColor(UIColorRef color);
    const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    std::vector<std::shared_ptr<UIBarButtonItem>> items_;
    std::vector<std::shared_ptr<UIView>> itemViews_;
    UIColorRef tintColor_;
    UIBarStyle barStyle_ { UIBarStyleDefault };
};
