/*
 * Builds a bar from a text field and a cancel button, and stands between the field and the search
 * bar's delegate. Text, placeholder and first-responder calls go straight to the field, so the bar
 * keeps no copy of that state. The style and colour setters store a value and ask for drawing or
 * layout, which is where the value is used. Field messages and control actions come back to the
 * bar, which relays them to its weakly held delegate. initWithFrame has to run first, because the
 * forwarding methods dereference the field without a check.
 */
#include "platform/uikit/UISearchBar.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISearchBarDelegate.h"
#include "platform/uikit/UITextField.h"

namespace {

constexpr CGFloat kMargin = 8;
constexpr CGFloat kCancelWidth = 60;

// The magnifier drawn at the start of the field.
class MagnifierView : public UIView {
public:
    // The circle spans 8 to 17 on both axes and the handle runs on from its lower right to 20, so
    // the drawing fits the 24 by 26 view made for it in initWithFrame.
    void drawRect(CGRect) override
    {
        auto context = UIGraphicsGetCurrentContext();
        if (!context)
            return;
        CGContextSetRGBStrokeColor(context, 0.45, 0.45, 0.45, 1);
        CGContextSetLineWidth(context, 1.5);
        CGContextStrokeEllipseInRect(context, CGRectMake(8, 8, 9, 9));
        CGContextMoveToPoint(context, 15.5, 15.5);
        CGContextAddLineToPoint(context, 20, 20);
        CGContextStrokePath(context);
    }

protected:
    bool drawsWithDrawRect() const override { return true; }
};

} // namespace

void UISearchBar::initWithFrame(CGRect frame)
{
    // A zero or negative height becomes 44; a positive one is kept, and layoutSubviews centres the
    // contents in it.
    frame.size.height = frame.size.height > 0 ? frame.size.height : kHeight;
    UIView::initWithFrame(frame);
    field_ = alloc_init<UITextField>(&UITextField::initWithFrame, CGRectZero);
    field_->setBorderStyle(UITextBorderStyleRoundedRect);
    field_->setBackgroundColor(UIColor::whiteColor());
    field_->setFont(UIFont::systemFontOfSize(14));
    field_->setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
    field_->setReturnKeyType(UIReturnKeySearch);
    // Half of the 28-point height given in layoutSubviews, so the ends of the field are half
    // circles.
    field_->layer()->setCornerRadius(14);
    field_->setClipsToBounds(true);
    field_->setLeftView(alloc_init<MagnifierView>(&MagnifierView::initWithFrame, CGRectMake(0, 0, 24, 26)));
    field_->setLeftViewMode(UITextFieldViewModeAlways);
    addSubview(field_);
    cancelButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    cancelButton_->setTitle("Cancel", UIControlStateNormal);
    cancelButton_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(12));
    cancelButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    cancelButton_->layer()->setCornerRadius(5);
    cancelButton_->layer()->setBorderWidth(1);
    cancelButton_->layer()->setBorderColor(UIColor::colorWithWhite(0, 0.45)->CGColor());
    cancelButton_->setHidden(true);
    addSubview(cancelButton_);
    // Connected last, once both subviews exist. From here the field's messages and edits and the
    // button's taps arrive at this object.
    auto self = this->self<UISearchBar>();
    field_->setDelegate(self);
    field_->addTarget(self, &UISearchBar::textChanged, UIControlEventEditingChanged);
    cancelButton_->addTarget(self, &UISearchBar::cancelPressed, UIControlEventTouchUpInside);
}

const std::string& UISearchBar::text() const
{
    return field_->text();
}

void UISearchBar::setText(const std::string& text)
{
    field_->setText(text);
}

const std::string& UISearchBar::placeholder() const
{
    return field_->placeholder();
}

void UISearchBar::setPlaceholder(const std::string& placeholder)
{
    field_->setPlaceholder(placeholder);
}

// The field is itself the traits object, so a change made through this reference acts on it
// directly.
UITextInputTraits& UISearchBar::textInputTraits()
{
    return *field_;
}

void UISearchBar::setShowsCancelButton(bool shows, bool)
{
    showsCancelButton_ = shows;
    cancelButton_->setHidden(!shows);
    // The field's width depends on whether the button is shown, so hiding or showing the button
    // alone would leave the field at its old size.
    setNeedsLayout();
}

// Needs both requests: drawRect uses the style for the background, and layoutSubviews uses it for
// the button's colour.
void UISearchBar::setBarStyle(UIBarStyle style)
{
    barStyle_ = style;
    setNeedsDisplay();
    setNeedsLayout();
}

void UISearchBar::setTintColor(UIColorRef color)
{
    tintColor_ = std::move(color);
    setNeedsDisplay();
    setNeedsLayout();
}

void UISearchBar::setBarTintColor(UIColorRef color)
{
    barTintColor_ = std::move(color);
    setNeedsDisplay();
}

bool UISearchBar::becomeFirstResponder()
{
    return field_->becomeFirstResponder();
}

bool UISearchBar::resignFirstResponder()
{
    return field_->resignFirstResponder();
}

bool UISearchBar::isFirstResponder() const
{
    return field_->isFirstResponder();
}

// Works from the right edge inwards. In a 320 by 44 bar, right starts at 312; a shown button takes
// 252 to 312 and moves right to 244, leaving the field 236 wide from x 8. Without the button the
// field is 304 wide.
void UISearchBar::layoutSubviews()
{
    CGRect b = bounds();
    CGFloat right = b.size.width - kMargin;
    if (showsCancelButton_) {
        cancelButton_->setFrame(CGRectMake(right - kCancelWidth, (b.size.height - 30) / 2, kCancelWidth, 30));
        // The button prefers the tint colour and falls back to the bar tint; drawRect prefers them
        // the other way round for the background.
        cancelButton_->setBackgroundColor(barItemTintColor(barStyle_, tintColor_ ? tintColor_ : barTintColor_));
        right -= kCancelWidth + kMargin;
    }
    field_->setFrame(CGRectMake(kMargin, (b.size.height - 28) / 2, right - kMargin, 28));
}

void UISearchBar::drawRect(CGRect)
{
    if (auto context = UIGraphicsGetCurrentContext())
        drawBarBackground(context, bounds(), barStyle_, barTintColor_ ? barTintColor_ : tintColor_, true);
}

bool UISearchBar::textFieldShouldBeginEditing(UITextField*)
{
    // The locked pointer keeps the delegate alive during the call. With no delegate, editing is
    // allowed.
    auto delegate = delegate_.lock();
    return !delegate || delegate->searchBarShouldBeginEditing(this);
}

void UISearchBar::textFieldDidBeginEditing(UITextField*)
{
    if (auto delegate = delegate_.lock())
        delegate->searchBarTextDidBeginEditing(this);
}

void UISearchBar::textFieldDidEndEditing(UITextField*)
{
    if (auto delegate = delegate_.lock())
        delegate->searchBarTextDidEndEditing(this);
}

bool UISearchBar::textFieldShouldReturn(UITextField*)
{
    if (auto delegate = delegate_.lock())
        delegate->searchBarSearchButtonClicked(this);
    return true;
}

// The delegate receives the text by reference, so one that wants to keep it must copy it.
void UISearchBar::textChanged()
{
    if (auto delegate = delegate_.lock())
        delegate->searchBar(this, field_->text());
}

void UISearchBar::cancelPressed()
{
    if (auto delegate = delegate_.lock())
        delegate->searchBarCancelButtonClicked(this);
}
