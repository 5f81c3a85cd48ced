#pragma once

#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <vector>

class UILabel;
class UINavigationItem;

// A bar showing the top item of a stack: its title centred (in bold, white on
// the black style) and its left and right buttons at the edges.
class UINavigationBar : public UIView {
public:
    static constexpr CGFloat kEdgeMargin = 6;

    void initWithFrame(CGRect frame) override;

    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style);
    const UIColorRef& tintColor() const { return tintColor_; }
    void setTintColor(UIColorRef color);

    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<UINavigationItem> item, bool animated);
    std::shared_ptr<UINavigationItem> popNavigationItemAnimated(bool animated);
    std::shared_ptr<UINavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    // The label that shows the top item's title.
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    void showTopItem();

    std::vector<std::shared_ptr<UINavigationItem>> items_;
    std::vector<std::shared_ptr<UIView>> shownViews_;
    std::shared_ptr<UILabel> titleLabel_;
    UIColorRef tintColor_;
    UIBarStyle barStyle_ { UIBarStyleDefault };
};
