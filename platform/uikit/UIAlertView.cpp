/*
 * Builds, places and retires an alert box. show() moves to the main thread, makes the subviews the
 * first time, enters the alert in the shared list shown() and fades it in over the key window. A
 * press runs through buttonPressed to dismissWithClickedButtonIndex, which tells the delegate,
 * fades out, leaves the screen and tells the delegate again. The list owns each alert while it is
 * up, so a caller may drop its own pointer after show().
 */
#include "platform/uikit/UIAlertView.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kBoxWidth = 270;
constexpr CGFloat kPadding = 16;
constexpr CGFloat kButtonHeight = 44;
constexpr double kFadeDuration = 0.2;

// Strong references, front alert last. leaveScreen must take an alert out again or it would live
// on after it has gone from the window.
std::vector<std::shared_ptr<UIAlertView>>& shown()
{
    static std::vector<std::shared_ptr<UIAlertView>> alerts;
    return alerts;
}

} // namespace

void UIAlertView::initWithTitle(const std::string& title, const std::string& message, const std::shared_ptr<UIAlertViewDelegate>& delegate,
    const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
{
    UIView::initWithFrame(CGRectZero);
    title_ = title;
    message_ = message;
    delegate_ = delegate;
    // An empty cancel title means no cancel button: the index stays -1 and the other titles start
    // at 0. "Cancel" with "A" and "B" gives 0, 1 and 2; without it, "A" is 0.
    if (!cancelButtonTitle.empty()) {
        buttonTitles_.push_back(cancelButtonTitle);
        cancelButtonIndex_ = 0;
    }
    for (auto& other : otherButtonTitles)
        buttonTitles_.push_back(other);
}

// Call this before the first show(): build() runs once and makes one button for each title present
// at that time.
long UIAlertView::addButtonWithTitle(const std::string& title)
{
    buttonTitles_.push_back(title);
    return static_cast<long>(buttonTitles_.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(long index) const
{
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[index] : std::string();
}

// Hands back a copy, so a caller can dismiss alerts while looping over it.
std::vector<std::shared_ptr<UIAlertView>> UIAlertView::visibleAlerts() { return shown(); }

void UIAlertView::discardVisibleAlerts()
{
    // leaveScreen erases from shown(), which would upset a loop over that same list, so the alerts
    // move to a local one that also keeps them alive. The clear() is needed because a moved-from
    // vector has no guaranteed content.
    auto alerts = std::move(shown());
    shown().clear();
    for (auto& alert : alerts)
        alert->leaveScreen();
}

void UIAlertView::leaveScreen()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
    removeFromSuperview();
    visible_ = false;
    // This may drop the last outside reference to the alert, so both callers hold a shared pointer
    // of their own across the call.
    auto& list = shown();
    list.erase(std::remove(list.begin(), list.end(), self<UIAlertView>()), list.end());
}

void UIAlertView::show()
{
    auto self = this->self<UIAlertView>();
    if (NSRunLoop::isMainThread()) {
        showOnMainThread();
        return;
    }
    NSRunLoop::mainRunLoop().postAndWait([self] { self->showOnMainThread(); });
}

// Runs once, from the first successful show. Everything starts with an empty frame; layoutSubviews
// does the placing.
void UIAlertView::build()
{
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    box_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectZero);
    box_->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    box_->layer()->setCornerRadius(12);
    box_->setClipsToBounds(true);
    addSubview(box_);
    titleLabel_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setLineBreakMode(NSLineBreakByWordWrapping);
    titleLabel_->setText(title_);
    box_->addSubview(titleLabel_);
    messageLabel_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
    messageLabel_->setFont(UIFont::systemFontOfSize(13));
    messageLabel_->setTextAlignment(NSTextAlignmentCenter);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setLineBreakMode(NSLineBreakByWordWrapping);
    messageLabel_->setText(message_);
    box_->addSubview(messageLabel_);
    auto self = this->self<UIAlertView>();
    for (long i = 0; i < numberOfButtons(); ++i) {
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        button->setTitle(buttonTitles_[i], UIControlStateNormal);
        if (i == cancelButtonIndex_)
            button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
        else
            button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
        // The tag carries the title's index, which buttonPressed hands on as the clicked index
        // whatever the order on screen.
        button->setTag(i);
        button->addTarget(self, &UIAlertView::buttonPressed, UIControlEventTouchUpInside);
        box_->addSubview(button);
        buttons_.push_back(button);
    }
    // One line more than there are buttons covers both layouts: a stack uses one for each button,
    // a pair uses two of its three. Those left over stay at zero size.
    for (long i = 0; i <= numberOfButtons(); ++i) {
        auto line = alloc_init<UIView>(&UIView::initWithFrame, CGRectZero);
        line->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
        box_->addSubview(line);
        separators_.push_back(line);
    }
}

void UIAlertView::showOnMainThread()
{
    // A second show() while the alert is up would enter it in the list and register its observers
    // twice. Without a key window nothing changes, so a later show() can still succeed.
    if (visible_)
        return;
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window)
        return;
    auto self = this->self<UIAlertView>();
    if (!box_)
        build();
    visible_ = true;
    shown().push_back(self);
    setFrame(window->bounds());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    window->addSubviewAtLevel(self, UIWindowLevelAlert);
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(self, &UIAlertView::keyboardWillMove, UIKeyboardWillShowNotification);
    center.addObserver(self, &UIAlertView::keyboardWillMove, UIKeyboardWillHideNotification);
    // The box needs its frame before the fade begins, and alpha must be 0 first for the animation
    // to have a distance to cover.
    layoutSubviews();
    setAlpha(0);
    UIView::animateWithDuration(kFadeDuration, 0, 0, [self] { self->setAlpha(1); }, nullptr);
}

void UIAlertView::layoutSubviews()
{
    // A layout pass can come before build() has made anything to place.
    if (!box_)
        return;
    CGFloat width = kBoxWidth - 2 * kPadding;
    // y runs down the box and ends as its height. With a title 20 high and a message 16 high, the
    // title sits at 20, the message at 44 and the buttons start at 76; a pair then makes the box
    // 120.5 high, a stack of three 209.5. An empty text takes no height.
    CGFloat y = kPadding + 4;
    CGSize titleSize = titleLabel_->sizeThatFits(CGSizeMake(width, 0));
    titleLabel_->setFrame(CGRectMake(kPadding, y, width, title_.empty() ? 0 : titleSize.height));
    y += title_.empty() ? 0 : titleSize.height + 4;
    CGSize messageSize = messageLabel_->sizeThatFits(CGSizeMake(width, 0));
    messageLabel_->setFrame(CGRectMake(kPadding, y, width, message_.empty() ? 0 : messageSize.height));
    y += (message_.empty() ? 0 : messageSize.height) + kPadding;
    // Two buttons stand side by side, cancel on the left; more are stacked with cancel last.
    for (auto& line : separators_)
        line->setFrame(CGRectZero);
    if (buttons_.size() == 2) {
        // Half is 135: the left button ends at 134.75, the right one starts at 135.25, and the
        // upright line fills the 0.5 between.
        CGFloat half = kBoxWidth / 2;
        long left = cancelButtonIndex_ == 1 ? 1 : 0;
        buttons_[left]->setFrame(CGRectMake(0, y + 0.5, half - 0.25, kButtonHeight));
        buttons_[1 - left]->setFrame(CGRectMake(half + 0.25, y + 0.5, half - 0.25, kButtonHeight));
        separators_[0]->setFrame(CGRectMake(0, y, kBoxWidth, 0.5));
        separators_[1]->setFrame(CGRectMake(half - 0.25, y + 0.5, 0.5, kButtonHeight));
        y += kButtonHeight + 0.5;
    } else {
        // Rotates a copy, as buttons_ must stay in index order for tapButtonAtIndex. Cancel, A, B
        // is shown as A, B, Cancel.
        std::vector<std::shared_ptr<UIButton>> order = buttons_;
        if (cancelButtonIndex_ >= 0 && order.size() > 1)
            std::rotate(order.begin(), order.begin() + 1, order.end());
        size_t line = 0;
        for (auto& button : order) {
            separators_[line++]->setFrame(CGRectMake(0, y, kBoxWidth, 0.5));
            button->setFrame(CGRectMake(0, y + 0.5, kBoxWidth, kButtonHeight));
            y += kButtonHeight + 0.5;
        }
    }
    // Centred in the room above the keyboard; a box taller than that room
    // reaches down over the keyboard rather than off the top of the screen.
    CGRect b = bounds();
    // Room is the height above the keyboard, in this view's coordinates. With 264 of 480 free, a
    // box 120.5 high gets top 71; one 300 high would get -18 and is held at 0.
    CGFloat room = b.size.height;
    if (CGRect keyboard = UIKeyboard::frameInWindow(window()); !CGRectIsNull(keyboard))
        room = std::clamp(convertPointFromView(keyboard.origin, nullptr).y - b.origin.y, CGFloat(0), room);
    CGFloat top = std::max(CGFloat(0), std::min(std::floor((room - y) / 2), b.size.height - y));
    box_->setFrame(CGRectMake(std::floor((b.size.width - kBoxWidth) / 2), b.origin.y + top, kBoxWidth, y));
}

void UIAlertView::keyboardWillMove()
{
    auto self = this->self<UIAlertView>();
    // Lays out again within the keyboard's own animation time, so the box keeps pace with it.
    UIView::animateWithDuration(UIKeyboard::kAnimationDuration, [self] { self->layoutSubviews(); });
}

void UIAlertView::buttonPressed(UIButton* button)
{
    if (button)
        dismissWithClickedButtonIndex(button->tag(), true);
}

// Goes through the button's control event, so a simulated tap takes the same path as a touch. An
// index out of range, or a call before the buttons exist, does nothing.
void UIAlertView::tapButtonAtIndex(long index)
{
    if (index >= 0 && index < static_cast<long>(buttons_.size()))
        buttons_[index]->sendActionsForControlEvents(UIControlEventTouchUpInside);
}

void UIAlertView::dismissWithClickedButtonIndex(long index, bool animated)
{
    if (!visible_ || dismissing_)
        return;
    // Set before the delegate is called, so a dismissal from inside its callback, or a second tap
    // during the fade, is ignored.
    dismissing_ = true;
    auto self = this->self<UIAlertView>();
    if (auto d = delegate())
        d->clickedButtonAtIndex(this, index);
    // The captured pointer keeps the alert alive once the list lets go. State and alpha are
    // restored before the delegate hears of it, so the delegate can show the same alert again from
    // didDismissWithButtonIndex. The delegate is looked up afresh because it may have gone during
    // the fade.
    auto finish = [self, index](bool) {
        self->leaveScreen();
        self->dismissing_ = false;
        self->setAlpha(1);
        if (auto d = self->delegate())
            d->didDismissWithButtonIndex(self.get(), index);
    };
    UIView::animateWithDuration(animated ? kFadeDuration : 0, 0, 0, [self] { self->setAlpha(0); }, finish);
}
