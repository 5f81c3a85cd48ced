/*
 * Keeps a stack of items and shows the last one. Changing the stack, the style or the tint runs
 * showTopItem, which swaps the subviews for the new top item's and requests a layout.
 * layoutSubviews then puts the buttons at the edges and gives the title the room left between
 * them. The animated flags are ignored: changes show at once.
 */
#include "platform/uikit/UINavigationBar.h"

#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationItem.h"

#include <algorithm>

void UINavigationBar::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    titleLabel_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(18));
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    titleLabel_->setBackgroundColor(UIColor::clearColor());
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setMinimumFontSize(12);
    addSubview(titleLabel_);
    // Comes last because setBarStyle and showTopItem both use the title label.
    setBarStyle(UIBarStyleDefault);
}

void UINavigationBar::setBarStyle(UIBarStyle style)
{
    barStyle_ = style;
    titleLabel_->setTextColor(UIColor::whiteColor());
    showTopItem();
    setNeedsDisplay();
}

void UINavigationBar::setTintColor(UIColorRef color)
{
    tintColor_ = std::move(color);
    // Button views are asked for by style and tint, so a new tint has to fetch them again.
    showTopItem();
    setNeedsDisplay();
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool)
{
    items_ = std::move(items);
    showTopItem();
}

void UINavigationBar::pushNavigationItem(std::shared_ptr<UINavigationItem> item, bool)
{
    if (!item)
        return;
    items_.push_back(std::move(item));
    showTopItem();
}

std::shared_ptr<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool)
{
    if (items_.empty())
        return nullptr;
    // Holds the item while it leaves the stack. The last item can be popped too, which leaves the
    // title empty.
    auto popped = items_.back();
    items_.pop_back();
    showTopItem();
    return popped;
}

void UINavigationBar::showTopItem()
{
    // shownViews_ lists what the previous item added, so those views go and the title label stays.
    for (auto& view : shownViews_)
        view->removeFromSuperview();
    shownViews_.clear();
    auto item = topItem();
    titleLabel_->setText(item ? item->title() : std::string());
    titleLabel_->setHidden(item && item->titleView());
    if (item) {
        for (auto& bar : { item->leftBarButtonItem(), item->rightBarButtonItem() })
            if (bar)
                if (auto view = bar->viewForBar(barStyle_, tintColor_))
                    shownViews_.push_back(view);
        if (item->titleView())
            shownViews_.push_back(item->titleView());
        for (auto& view : shownViews_)
            addSubview(view);
    }
    setNeedsLayout();
}

void UINavigationBar::layoutSubviews()
{
    CGRect b = bounds();
    CGFloat left = kEdgeMargin;
    CGFloat right = b.size.width - kEdgeMargin;
    auto item = topItem();
    if (item) {
        if (auto bar = item->leftBarButtonItem()) {
            // Placing the button relies on viewForBar returning the view that showTopItem added
            // for the same style and tint.
            auto view = bar->viewForBar(barStyle_, tintColor_);
            CGSize size = view->frame().size;
            view->setFrame(CGRectMake(left, (b.size.height - size.height) / 2, size.width, size.height));
            left += size.width + kEdgeMargin;
        }
        if (auto bar = item->rightBarButtonItem()) {
            auto view = bar->viewForBar(barStyle_, tintColor_);
            CGSize size = view->frame().size;
            right -= size.width;
            view->setFrame(CGRectMake(right, (b.size.height - size.height) / 2, size.width, size.height));
            right -= kEdgeMargin;
        }
    }
    // The title stays centred on the bar, as wide as the buttons allow.
    CGFloat half = std::max<CGFloat>(0, std::min(b.size.width / 2 - left, right - b.size.width / 2));
    // On a 320 wide bar with buttons 50 and 70 wide, left ends at 62 and right at 238. The halves
    // are 98 and 78; the smaller gives a title from 82 to 238, centred on 160. A button reaching
    // past the middle gives width 0, not a negative one.
    CGRect titleRect = CGRectMake(b.size.width / 2 - half, 0, 2 * half, b.size.height);
    titleLabel_->setFrame(titleRect);
    if (item && item->titleView()) {
        CGSize size = item->titleView()->frame().size;
        item->titleView()->setFrame(CGRectMake(CGRectGetMidX(titleRect) - size.width / 2, (b.size.height - size.height) / 2, size.width, size.height));
    }
}

void UINavigationBar::drawRect(CGRect)
{
    if (auto context = UIGraphicsGetCurrentContext())
        drawBarBackground(context, bounds(), barStyle_, tintColor_, true);
}
