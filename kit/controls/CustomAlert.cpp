/*
 * Lays out a modal alert from top to bottom, then animates its arrival and departure.
 * initWithTitle carries a running y position from the title through the message to the button row,
 * and only then knows the height with which to size and centre the box. showInView attaches the
 * alert and pops it in. A press reaches onBtnPressed, which marks the alert as answered, tells the
 * delegate and starts the pop-out, and a delayed call then takes the view off its parent.
 * initWithTitle has to run first, because it creates the box whose layer the animations use.
 */
#include "kit/controls/CustomAlert.h"

#include <algorithm>
#include <limits>

#include "kit/categories/UIViewFrameOperations.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CAKeyframeAnimation.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIScrollView.h"

namespace {

constexpr CGFloat kBoxPictureWidth = 315;
constexpr CGFloat kBoxPictureHeight = 200;
constexpr CGFloat kMessageMinimumFontSize = 12;
constexpr CGFloat kMessageFontSize = 16;

// A missing picture counts as size 0 wherever its size is used.
CGSize sizeOf(const UIImageRef& image)
{
    return image ? image->size() : CGSizeZero;
}

// Only the width is bounded, so the result is the full height of the wrapped text, which the
// caller compares with the room it has.
CGFloat fittedHeight(const std::string& text, const UIFontRef& font, CGFloat width)
{
    return sizeWithFont(text, font, CGSizeMake(width, std::numeric_limits<CGFloat>::max()), NSLineBreakByWordWrapping).height;
}

// Scales and key times pair up by index, so both lists need the same length; times are fractions
// of the duration, not seconds.
std::shared_ptr<CAKeyframeAnimation> scaleKeyframes(std::vector<CGFloat> scales, std::vector<double> keyTimes, double duration)
{
    auto animation = CAKeyframeAnimation::animationWithKeyPath("transform");
    std::vector<CAValue> values;
    for (CGFloat scale : scales)
        values.emplace_back(CATransform3DMakeScale(scale, scale, 1));
    animation->setValues(std::move(values));
    animation->setKeyTimes(std::move(keyTimes));
    animation->setDuration(duration);
    // Together with the next line this holds the last scale once the time is up. Without them a
    // hidden box would jump back to full size in the moment before it is removed.
    animation->setFillMode(kCAFillModeForwards);
    animation->setRemovedOnCompletion(false);
    return animation;
}

}

void CustomAlert::initWithTitle(const std::optional<std::string>& title, const std::optional<std::string>& message,
    const std::shared_ptr<CustomAlertDelegate>& delegate, const std::optional<std::string>& cancelButtonTitle,
    const std::optional<std::string>& otherButtonTitle)
{
    CGSize screen = UIScreen::mainScreen()->bounds().size;
    UIInterfaceOrientation orientation = UIApplication::sharedApplication()->statusBarOrientation();
    // The swap takes the screen's bounds as portrait ones: 320 by 480 becomes 480 by 320 in either
    // landscape orientation.
    if (orientation == UIInterfaceOrientationLandscapeLeft || orientation == UIInterfaceOrientationLandscapeRight)
        std::swap(screen.width, screen.height);
    UIView::initWithFrame(CGRectMake(0, 0, screen.width, screen.height));
    delegate_ = delegate;
    setAlpha(1);
    setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    UIImageRef background = UIImage::imageNamed("alert_bg.png");
    // The caps, 40 points at the top and 25 on the other sides, keep their size while the middle
    // stretches to the box's final height.
    if (background)
        background = background->resizableImageWithCapInsets(UIEdgeInsetsMake(40, 25, 25, 25));
    auto backgroundView = alloc<UIImageView>();
    // The width fixed here, 315, becomes the width of the whole box; the height of 200 is
    // provisional and is replaced once the layout is done.
    backgroundView->initWithFrame(CGRectMake(0, 0, kBoxPictureWidth, kBoxPictureHeight));
    backgroundView->setImage(background);
    const CGFloat w = backgroundView->frame().size.width;

    std::shared_ptr<UILabel> titleLabel;
    // The y at which the message starts: 20 without a title, 30 + 5 + 5 = 40 with one.
    CGFloat top = 20;
    if (title) {
        titleLabel = alloc<UILabel>();
        titleLabel->initWithFrame(CGRectMake(10, 5, w - 20, 30));
        titleLabel->setFont(UIFont::boldSystemFontOfSize(18));
        titleLabel->setTextAlignment(NSTextAlignmentCenter);
        titleLabel->setTextColor(UIColor::whiteColor());
        titleLabel->setBackgroundColor(UIColor::clearColor());
        titleLabel->setAdjustsFontSizeToFitWidth(true);
        titleLabel->setMinimumFontSize(12);
        titleLabel->setText(*title);
        top = titleLabel->frame().size.height + 5 + 5;
    }

    UIImageRef cancelPicture = UIImage::imageNamed("cancel_btn.png");
    UIImageRef otherPicture = UIImage::imageNamed("other_btn.png");
    bool anyButton = cancelButtonTitle || otherButtonTitle;

    std::shared_ptr<UIScrollView> messageScroll;
    CGFloat buttonRow = top + 15;
    if (message) {
        // Keeps free the 15 points above and below the button row, plus the row itself. With a
        // title and a cancel picture 40 high, reserved is 70 and limit is 300 - 40 - 70 = 190, so
        // a long message fills a box of exactly 300: 40 + 190 + 15 + 40 + 15.
        CGFloat reserved = anyButton ? 30 + sizeOf(cancelPicture).height : 30;
        CGFloat limit = 300 - top - reserved;
        auto label = alloc<UILabel>();
        label->initWithFrame(CGRectMake(10, 0, w - 40, 0));
        label->setNumberOfLines(0);
        UIFontRef font = UIFont::systemFontOfSize(kMessageFontSize);
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setTextColor(UIColor::whiteColor());
        label->setBackgroundColor(UIColor::clearColor());
        label->setText(*message);
        CGFloat labelHeight = fittedHeight(*message, font, w - 40);
        // A long message shrinks a point at a time down to 12 points, then scrolls.
        while (labelHeight > limit && font->pointSize() > kMessageMinimumFontSize) {
            font = UIFont::systemFontOfSize(font->pointSize() - 1);
            labelHeight = fittedHeight(*message, font, w - 40);
        }
        label->setFont(font);
        label->setFrame(CGRectMake(10, 0, w - 40, labelHeight));

        messageScroll = alloc<UIScrollView>();
        messageScroll->initWithFrame(CGRectMake(10, top, w - 20, std::min(labelHeight, limit)));
        // The content is 275 wide in a 295-wide scroll view, so it never overflows sideways; it
        // overflows downward only when the text is still taller than limit at the smallest font.
        messageScroll->setContentSize(label->frame().size);
        messageScroll->addSubview(label);
        buttonRow = top + messageScroll->frame().size.height + 15;
    }

    // Reads buttonRow by reference, so it may be called only after the message has settled that
    // value. The button takes its size from its picture, and its tag later tells onBtnPressed
    // which one was pressed.
    auto makeButton = [&](const std::string& text, const UIImageRef& picture, long tag, CGFloat x) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setTitle(text, UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(18));
        button->setBackgroundImage(picture, UIControlStateNormal);
        CGSize size = sizeOf(picture);
        button->setFrame(CGRectMake(x, buttonRow, size.width, size.height));
        button->setTag(tag);
        button->addTarget(self<CustomAlert>(), &CustomAlert::onBtnPressed, UIControlEventTouchUpInside);
        return button;
    };
    std::shared_ptr<UIButton> cancelButton;
    std::shared_ptr<UIButton> otherButton;
    const CGFloat cancelWidth = sizeOf(cancelPicture).width;
    if (cancelButtonTitle && otherButtonTitle) {
        // Three equal gaps, with the cancel picture's width standing for both buttons. For a width
        // of 120 the gap is (315 - 240) / 3 = 25, which puts the buttons at x 25 and 170.
        CGFloat gap = truncateToInt32((w - 2 * cancelWidth) / 3);
        cancelButton = makeButton(*cancelButtonTitle, cancelPicture, kCancelButtonTag, gap);
        otherButton = makeButton(*otherButtonTitle, otherPicture, kOtherButtonTag, 2 * gap + cancelWidth);
    } else if (cancelButtonTitle) {
        cancelButton = makeButton(*cancelButtonTitle, cancelPicture, kCancelButtonTag, truncateToInt32((w - cancelWidth) * 0.5));
    } else if (otherButtonTitle) {
        otherButton = makeButton(*otherButtonTitle, otherPicture, kOtherButtonTag, truncateToInt32((w - sizeOf(otherPicture).width) * 0.5));
    }

    CGFloat h = buttonRow + 15;
    // Two buttons share one row, so one height is added, the cancel button's if there is one. With
    // no button the box ends 30 points below the message.
    if (cancelButton)
        h += cancelButton->frame().size.height;
    else if (otherButton)
        h += otherButton->frame().size.height;

    CGSize alertSize = bounds().size;
    AlertView_ = alloc<UIView>();
    // Truncation puts the box on whole points; the flexible margins set next keep it centred when
    // the backdrop is resized.
    AlertView_->initWithFrame(CGRectMake(truncateToInt32((alertSize.width - w) * 0.5), truncateToInt32((alertSize.height - h) * 0.5), w, h));
    AlertView_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin
        | UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    // The final height is known only now, so the background is stretched to the box here.
    backgroundView->setFrame(AlertView_->bounds());

    AlertView_->addSubview(backgroundView);
    addSubview(AlertView_);
    // Added after the background so that they lie above it; elements left out of the layout are
    // null and skipped.
    for (const UIViewRef& element : { UIViewRef(titleLabel), UIViewRef(messageScroll), UIViewRef(cancelButton), UIViewRef(otherButton) }) {
        if (element)
            AlertView_->addSubview(element);
    }
}

void CustomAlert::showInView(const UIViewRef& view)
{
    if (!view)
        return;
    view->addSubview(self<CustomAlert>());
    animateShow();
}

void CustomAlert::animateShow()
{
    // Overshoots and settles: half size at the start, 1.2 at 0.1 s, 0.9 at 0.18 s and full size at
    // 0.2 s.
    AlertView_->layer()->addAnimation(scaleKeyframes({ 0.5, 1.2, 0.9, 1.0 }, { 0, 0.5, 0.9, 1.0 }, 0.2), "show");
}

void CustomAlert::animateHide()
{
    AlertView_->layer()->addAnimation(scaleKeyframes({ 1, 0.5, 0 }, { 0, 0.5, 0.9 }, 0.1), "hide");
    // The removal waits slightly longer than the 0.1 s animation, so the box has shrunk to nothing
    // before the backdrop goes.
    performSelector(&UIView::removeFromSuperview, 0.105);
}

void CustomAlert::onBtnPressed(UIButton* sender)
{
    if (!sender || answered_)
        return;
    // Set before the delegate is called, so a press arriving during that call is refused too.
    // Nothing here clears it again: one alert object serves for one answer.
    answered_ = true;
    // Tags 1000 and 1001 become indices 0 and 1.
    int64_t index = sender->tag() - kCancelButtonTag;
    // The delegate is held weakly; if it is gone, the press still closes the alert. The locked
    // pointer keeps it alive during the call.
    if (auto delegate = delegate_.lock())
        delegate->customAlertView(this, index);
    animateHide();
}
