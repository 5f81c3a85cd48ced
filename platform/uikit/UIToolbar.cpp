/*
 * Builds a view for each bar item that has one and lays those views out in a row. Changing the
 * items, style or tint rebuilds the views through setItems(), which asks for a layout pass;
 * layoutSubviews() then shares out the free width and places them.
 */
#include "platform/uikit/UIToolbar.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIBarButtonItem.h"

#include <algorithm>

void UIToolbar::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setOpaque(true);
}

void UIToolbar::setBarStyle(UIBarStyle style)
{
    barStyle_ = style;
    // The views depend on style and tint, so they are fetched again. setItems takes its vector by
    // value and so works on a copy of items_.
    setItems(items_);
    setNeedsDisplay();
}

void UIToolbar::setTintColor(UIColorRef color)
{
    tintColor_ = std::move(color);
    setItems(items_);
    setNeedsDisplay();
}

void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool)
{
    for (auto& view : itemViews_)
        view->removeFromSuperview();
    itemViews_.clear();
    items_ = std::move(items);
    for (auto& item : items_) {
        if (auto view = item->viewForBar(barStyle_, tintColor_)) {
            addSubview(view);
            itemViews_.push_back(view);
        }
    }
    setNeedsLayout();
}

void UIToolbar::layoutSubviews()
{
    CGRect b = bounds();
    CGFloat fixed = 0;
    int flexible = 0;
    int shown = 0;
    for (auto& item : items_) {
        if (item->isFlexibleSpace()) {
            ++flexible;
            continue;
        }
        fixed += item->widthOnBar();
        if (!item->isSpace())
            ++shown;
    }
    CGFloat gaps = shown > 1 ? (shown - 1) * kItemGap : 0;
    // With a width of 320 and two 60-point buttons around one flexible space, 320 - 12 - 120 - 8
    // leaves 180: the buttons start at 6 and 254, and the second ends at 314. When the items are
    // too wide, flexible spaces shrink to zero.
    CGFloat spare = std::max<CGFloat>(0, b.size.width - 2 * kEdgeMargin - fixed - gaps);
    CGFloat flexibleWidth = flexible ? spare / flexible : 0;
    CGFloat x = kEdgeMargin;
    bool previousWasButton = false;
    for (auto& item : items_) {
        if (item->isSpace()) {
            x += item->isFlexibleSpace() ? flexibleWidth : item->widthOnBar();
            continue;
        }
        // A space does not reset the flag, so the gaps added here match the shown - 1 counted
        // above.
        if (previousWasButton)
            x += kItemGap;
        auto view = item->viewForBar(barStyle_, tintColor_);
        CGSize size = view->frame().size;
        view->setFrame(CGRectMake(x, (b.size.height - size.height) / 2, size.width, size.height));
        x += size.width;
        previousWasButton = true;
    }
}

void UIToolbar::drawRect(CGRect)
{
    if (auto context = UIGraphicsGetCurrentContext())
        drawBarBackground(context, bounds(), barStyle_, tintColor_, false);
}
