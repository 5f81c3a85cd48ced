/*
 * Turns an item into a view that a bar can show and a user can press. The bar calls viewForBar,
 * which makes a button once and sizes and styles it again on each call. A touch runs pressed and
 * sendAction, then the stored action on the target. Title and enabled state live in fields and are
 * passed on to the button if it exists, so they may be set before or after it is made.
 */
#include "platform/uikit/UIBarButtonItem.h"

#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <cmath>

namespace {

constexpr CGFloat kButtonHeight = 30;
constexpr CGFloat kTitlePadding = 10;

const char* systemTitle(UIBarButtonSystemItem item)
{
    switch (item) {
    case UIBarButtonSystemItemDone: return "Done";
    case UIBarButtonSystemItemCancel: return "Cancel";
    case UIBarButtonSystemItemEdit: return "Edit";
    case UIBarButtonSystemItemSave: return "Save";
    case UIBarButtonSystemItemAdd: return "+";
    // Spaces end up here and have no title.
    default: return "";
    }
}

// Shared by widthOnBar and viewForBar: measuring in another font than the button draws with would
// give the wrong width.
UIFontRef itemFont()
{
    return UIFont::boldSystemFontOfSize(12);
}

} // namespace

void UIBarButtonItem::initWithTitle(const std::string& title, UIBarButtonItemStyle style)
{
    title_ = title;
    style_ = style;
}

void UIBarButtonItem::initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem)
{
    systemItem_ = systemItem;
    title_ = systemTitle(systemItem);
    style_ = systemItem == UIBarButtonSystemItemDone || systemItem == UIBarButtonSystemItemSave ? UIBarButtonItemStyleDone : UIBarButtonItemStyleBordered;
}

void UIBarButtonItem::initWithCustomView(std::shared_ptr<UIView> customView)
{
    customView_ = std::move(customView);
}

bool UIBarButtonItem::isSpace() const
{
    // An item made from a title has an empty systemItem_, which equals neither value.
    return systemItem_ == UIBarButtonSystemItemFlexibleSpace || systemItem_ == UIBarButtonSystemItemFixedSpace;
}

void UIBarButtonItem::setTitle(const std::string& title)
{
    title_ = title;
    // The cast gives null before the button is made. The button's width follows the new title at
    // the next viewForBar call.
    if (auto* button = dynamic_cast<UIButton*>(view_.get()))
        button->setTitle(title, UIControlStateNormal);
}

void UIBarButtonItem::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (auto* button = dynamic_cast<UIButton*>(view_.get()))
        button->setEnabled(enabled);
}

void UIBarButtonItem::sendAction()
{
    if (!enabled_ || !action_)
        return;
    // Locking keeps the target alive until its action returns.
    if (auto target = target_.lock())
        action_(*target, this);
}

void UIBarButtonItem::pressed()
{
    sendAction();
}

// A custom view's own width comes first, then the rule for spaces, then a width set by hand, then
// the title. A title measuring 30.2 takes 31 + 20 = 51. A flexible space reports 0.
CGFloat UIBarButtonItem::widthOnBar()
{
    if (customView_)
        return customView_->frame().size.width;
    if (isSpace())
        return isFlexibleSpace() ? 0 : width_;
    if (width_ > 0)
        return width_;
    return std::ceil(sizeWithFont(title_, itemFont()).width) + 2 * kTitlePadding;
}

std::shared_ptr<UIView> UIBarButtonItem::viewForBar(UIBarStyle style, const UIColorRef& tint)
{
    if (customView_)
        return customView_;
    if (isSpace())
        return nullptr;
    auto button = std::dynamic_pointer_cast<UIButton>(view_);
    if (!button) {
        button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setTitle(title_, UIControlStateNormal);
        button->titleLabel()->setFont(itemFont());
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::colorWithWhite(1, 0.4), UIControlStateDisabled);
        button->addTarget(self<UIBarButtonItem>(), &UIBarButtonItem::pressed, UIControlEventTouchUpInside);
        button->setEnabled(enabled_);
        view_ = button;
    }
    // Keeps its place on the bar; the bar moves it.
    CGPoint origin = button->frame().origin;
    // Worked out on each call, so a changed title or width takes effect.
    button->setFrame(CGRectMake(origin.x, origin.y, widthOnBar(), kButtonHeight));
    if (style_ == UIBarButtonItemStylePlain) {
        // The button is reused, so a change from bordered to plain has to remove the earlier fill
        // and border.
        button->setBackgroundColor(UIColor::clearColor());
        button->layer()->setBorderWidth(0);
    } else {
        button->setBackgroundColor(style_ == UIBarButtonItemStyleDone ? UIColor::colorWithRed(0.16, 0.40, 0.85, 1) : barItemTintColor(style, tint));
        button->layer()->setCornerRadius(5);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(UIColor::colorWithWhite(0, 0.45)->CGColor());
    }
    return button;
}
