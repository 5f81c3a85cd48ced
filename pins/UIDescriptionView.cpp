/*
 * Builds a drawer around one of two contents, a scrolling text or rows of labels, and slides it
 * between a resting and an open place. Each initWithObject sets textKind_, calls build() for the
 * shape, swipes, tab button and arrow, adds its content and ends in setFinalHeight, which places
 * and draws the drawer. Taps and swipes lead to openAnimated and closeAnimated, which share
 * isOpen_ and shut off touches until a move is over. shapeRedraw picks the outline from textKind_
 * and isOpen_.
 */
#include "pins/UIDescriptionView.h"

#include "app/MainViewController_Pad.h"
#include "content/ScreenGeometry.h"
#include "engine/MainTransitionView.h"
#include "kit/categories/UIImageViewAdditional.h"
#include "pins/CNMovieControlPanel.h"
#include "pins/PinsViewTags.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/graphics/CGPath.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"
#include "platform/uikit/UITextView.h"

#include <cmath>
#include <numbers>

namespace {
constexpr CGFloat kListFontSize = 12;
constexpr CGFloat kTabWidth = 80;
}

void UIDescriptionView::initWithObject(const std::string& text)
{
    textKind_ = true;
    UIView::initWithFrame(CGRectMake(0, 20, 320, 20));
    build();
    // This frame is provisional: the view is still 20 high, so the text height comes out negative
    // (20 - 50) until setFinalHeight lays it out again.
    plainText_ = alloc_init<UITextView>(&UIView::initWithFrame, frameForPlainText());
    plainText_->setText(text);
    plainText_->setTextAlignment(NSTextAlignmentLeft);
    plainText_->setTextColor(UIColor::whiteColor());
    plainText_->setBackgroundColor(UIColor::clearColor());
    plainText_->setTag(kAlwaysVisibleVerticalIndicatorTag);
    plainText_->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
    plainText_->setEditable(false);
    plainText_->setDelegate(self<UIDescriptionView>());
    addSubview(plainText_);
    setFinalHeight(screenGeometry.viewHeight / 3);
    // The text was added after the button; raising the button keeps the tab tappable.
    bringSubviewToFront(infoButton_.get());
}

void UIDescriptionView::initWithObject(const std::vector<std::string>& lines)
{
    textKind_ = false;
    UIView::initWithFrame(CGRectMake(0, 20, 320, 20));
    build();
    UIFontRef font = UIFont::systemFontOfSize(kListFontSize);
    // Counts rows, not entries: an entry that is split or wrapped takes two.
    int position = 0;
    for (const std::string& line : lines) {
        addLabel(line, position);
        if (sizeWithFont(line, font).width + 20 > 320) {
            // The label addLabel has just appended. Holding it by shared pointer matters, since
            // the next addLabel may reallocate labels_.
            std::shared_ptr<UILabel> first = labels_.back();
            size_t split = line.find("; ");
            if (split != std::string::npos) {
                // A leading "name: " lines the second half up after the name.
                std::string kept = line.substr(0, split + 2);
                // "Origin: crest; ridge" becomes "Origin: crest; " on this row and "ridge" on the
                // next, moved right by the width of "Origin: ". Without a colon in the first half,
                // the second starts at the usual left edge.
                first->setText(kept);
                ++position;
                addLabel(line.substr(split + 2), position);
                size_t colon = kept.find(": ");
                if (colon != std::string::npos) {
                    CGRect frame = labels_.back()->frame();
                    frame.origin.x += sizeWithFont(kept.substr(0, colon + 2), font).width;
                    labels_.back()->setFrame(frame);
                }
            } else {
                // With no "; " to split at, one label wraps over two rows: 14 * 2.2 floors to 30,
                // so from row 0 it spans 30 to 60 and clears row 2, which starts at 63.
                ++position;
                CGRect frame = first->frame();
                frame.size.height = std::floor(frame.size.height * 2.2);
                first->setFrame(frame);
                first->setNumberOfLines(99);
            }
        }
        ++position;
    }
    // The last label's lower edge sets the height, wrapped rows included. Three plain entries end
    // at 63 + 14 = 77 and give 87; an empty list gives 10.
    CGFloat bottom = labels_.empty() ? 0 : labels_.back()->frame().origin.y + labels_.back()->frame().size.height;
    setFinalHeight(bottom + 10);
    bringSubviewToFront(infoButton_.get());
}

void UIDescriptionView::addLabel(const std::string& text, int position)
{
    auto label = alloc_init<UILabel>(&UIView::initWithFrame, frameForLabelAtPosition(position));
    label->setFont(UIFont::systemFontOfSize(kListFontSize));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignmentLeft);
    label->setTextColor(UIColor::whiteColor());
    label->setText(text);
    addSubview(label);
    labels_.push_back(label);
}

void UIDescriptionView::build()
{
    // The base version is called on purpose: the override uses shape_, which does not exist yet,
    // and would set hasColours_, turning off the default colours.
    UIView::setBackgroundColor(UIColor::clearColor());
    shape_ = CAShapeLayer::layer();
    layer()->addSublayer(shape_);
    auto self = this->self<UIDescriptionView>();
    auto open = alloc<UISwipeGestureRecognizer>();
    open->initWithTarget(self, &UIDescriptionView::infoPressedBySwipeUp);
    open->setDirection(UISwipeGestureRecognizerDirectionUp);
    open->setNumberOfTouchesRequired(1);
    open->setCancelsTouchesInView(false);
    addGestureRecognizer(open);
    // The closing swipe goes down: an upward one cannot close what it opens.
    auto close = alloc<UISwipeGestureRecognizer>();
    close->initWithTarget(self, &UIDescriptionView::infoPressedBySwipeDown);
    close->setDirection(UISwipeGestureRecognizerDirectionDown);
    close->setNumberOfTouchesRequired(1);
    close->setCancelsTouchesInView(false);
    addGestureRecognizer(close);

    infoButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    infoButton_->setFrame(CGRectMake(0, 0, 120, 30));
    infoButton_->setCenter(CGPointMake(160, 8));
    infoButton_->addTarget(self, &UIDescriptionView::infoPressed, UIControlEventTouchUpInside);
    addSubview(infoButton_);

    arrow_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 24, 8));
    arrow_->setCenter(infoButton_->center());
    // Setting the centre can leave a fractional origin, so it is floored to whole points; here it
    // is 148, 4.
    arrow_->setFrame(CGRectMake(std::floor(arrow_->frame().origin.x), std::floor(arrow_->frame().origin.y), 24, 8));
    // The arrow lies over the tab, so it must not take the button's touches.
    arrow_->setUserInteractionEnabled(false);
    triangle_ = CAShapeLayer::layer();
    CGMutablePathRef path = CGPathCreateMutable();
    // The triangle points up, the way the closed drawer will move; opening turns it by half a
    // circle.
    CGPathMoveToPoint(path, nullptr, 0, 8);
    CGPathAddLineToPoint(path, nullptr, 24, 8);
    CGPathAddLineToPoint(path, nullptr, 12, 0);
    CGPathAddLineToPoint(path, nullptr, 0, 8);
    triangle_->setPath(path);
    triangle_->setStrokeColor(UIColor::darkGrayColor()->CGColor());
    triangle_->setFillColor(UIColor::lightGrayColor()->CGColor());
    arrow_->layer()->addSublayer(triangle_);
    addSubview(arrow_);
    bringSubviewToFront(infoButton_.get());
}

void UIDescriptionView::infoPressedBySwipeUp()
{
    openAnimated(true);
}

void UIDescriptionView::infoPressedBySwipeDown()
{
    closeAnimated(true);
}

CGRect UIDescriptionView::frameForLabelAtPosition(int position)
{
    // Rows are 16.8 points apart from y 30, floored: rows 0, 1 and 2 start at 30, 46 and 63.
    return CGRectMake(20, std::floor(position * kListFontSize * 1.4 + 30), 280, 14);
}

CGRect UIDescriptionView::frameForPlainText() const
{
    CGSize size = bounds().size;
    return CGRectMake(20, 25, std::floor(size.width - 40), std::floor(size.height - 50));
}

// Needs build() to have run, because shapeRedraw draws into shape_. The height given is that of
// the open drawer; at rest the frame is 20 higher.
void UIDescriptionView::setFinalHeight(CGFloat height)
{
    height_ = height;
    // 461 and 454 are the resting places closeAnimated works out for a container 480 high.
    setFrame(CGRectMake(0, textKind_ ? 461 : 454, 320, height + 20));
    if (textKind_ && plainText_) {
        // The text frame is taken from the bounds, so it must follow setFrame. For a height of 160
        // the text runs from 25 to 155, which still fits when opening cuts the frame from 180 to
        // 160.
        plainText_->setFrame(frameForPlainText());
        // The huge height lets the text measure its full length at the current width, which
        // becomes the scrollable size.
        plainText_->setContentSize(plainText_->sizeThatFits(CGSizeMake(plainText_->bounds().size.width, 1e6)));
    }
    shapeRedraw();
}

void UIDescriptionView::setBackgroundColor(UIColorRef color)
{
    // The view itself stays clear so that nothing shows outside the outline; the colour goes to
    // the shape layer instead.
    UIView::setBackgroundColor(UIColor::clearColor());
    // From here shapeRedraw leaves colours alone. An init has already drawn once with the
    // defaults, so a colour not set by the caller keeps its default.
    hasColours_ = true;
    shape_->setFillColor(color ? color->CGColor() : nullptr);
    shape_->setBackgroundColor(color ? color->CGColor() : nullptr);
}

void UIDescriptionView::setBorderColor(UIColorRef color)
{
    hasColours_ = true;
    shape_->setBorderColor(color ? color->CGColor() : nullptr);
    shape_->setStrokeColor(color ? color->CGColor() : nullptr);
}

void UIDescriptionView::shapeRedraw()
{
    CGSize size = bounds().size;
    CGFloat w = size.width;
    CGFloat h = size.height;
    // Centres the tab: at a width of 320 it runs from 120 to 200.
    CGFloat x0 = std::floor((w - kTabWidth) / 2);
    CGMutablePathRef path = CGPathCreateMutable();
    // At rest in a container 480 high, a text drawer shows 19 points, so its body edge at 20 is
    // out of sight and the full outline can stay. A list drawer shows 26, which would reveal the
    // body, so while closed it draws the tab alone.
    if (isOpen_ || textKind_) {
        // Runs from the bottom left along the bottom, up the right side, over the tab and back
        // down the left side; the body's top edge lies at 20, under the tab.
        CGPathMoveToPoint(path, nullptr, 1, h);
        CGPathAddLineToPoint(path, nullptr, w - 1.5, h);
        CGPathAddArcToPoint(path, nullptr, w - 1.5, 20, w - 17.5, 20, 16);
        CGPathAddLineToPoint(path, nullptr, x0 + kTabWidth, 20);
        CGPathAddArcToPoint(path, nullptr, x0 + kTabWidth, 0, x0 + kTabWidth - 10, 0, 10);
        CGPathAddArcToPoint(path, nullptr, x0, 0, x0, 10, 10);
        CGPathAddLineToPoint(path, nullptr, x0, 20);
        CGPathAddArcToPoint(path, nullptr, 1, 20, 1, 36, 16);
        CGPathAddLineToPoint(path, nullptr, 1, h);
    } else {
        CGPathAddRoundedRect(path, nullptr, CGRectMake(x0, 0, kTabWidth, 20), 10, 10);
    }
    shape_->setPath(path);
    if (!hasColours_) {
        shape_->setBorderWidth(2);
        shape_->setStrokeColor(UIColor::lightGrayColor()->CGColor());
        shape_->setBackgroundColor(UIColor::clearColor()->CGColor());
        shape_->setFillColor(UIColor::blackColor()->CGColor());
    }
}

CGFloat UIDescriptionView::containerHeight() const
{
    // Without a superview the height is taken as 480.
    return superview() ? superview()->bounds().size.height : 480;
}

void UIDescriptionView::updateHideTimer()
{
    // Moves the movie control panel's start time to now. Opening does so at both ends of the move,
    // and scrolling the text does so as it goes; with no main view or panel it does nothing.
    auto main = MainViewController_Pad::fromStore();
    if (!main || !main->mainView())
        return;
    if (auto* panel = dynamic_cast<CNMovieControlPanel*>(main->mainView()->viewWithTag(kMovieControlPanelTag)))
        panel->setStartTime(CFAbsoluteTimeGetCurrent());
}

void UIDescriptionView::infoPressed()
{
    // While the drawer moves it takes no touches; a tap already under way on
    // the tab (the finger that swiped it open) must not turn it back.
    if (!isUserInteractionEnabled())
        return;
    if (isOpen_)
        closeAnimated(true);
    else
        openAnimated(true);
}

void UIDescriptionView::openAnimated(bool)
{
    if (isOpen_)
        return;
    // Set before the redraw, so a list drawer has its full outline before it starts to rise. The
    // delegate's will-open message already sees isOpen() true.
    isOpen_ = true;
    if (auto listener = delegate())
        listener->descriptionViewWillOpen(this);
    setUserInteractionEnabled(false);
    shapeRedraw();
    updateHideTimer();
    // The blocks hold the drawer weakly, so a pending animation does not keep it alive and does
    // nothing once it has gone.
    std::weak_ptr<UIDescriptionView> weak = self<UIDescriptionView>();
    // For a height of 87 in a container of 480 the top is 394, putting the lower edge at 481, one
    // point below the container. The frame is likewise one point wider than 320 on each side.
    CGFloat top = std::floor(containerHeight() - height_ + 1);
    UIView::animateWithDuration(kMoveDuration, 0, 0, [weak, top] {
        auto drawer = weak.lock();
        if (!drawer)
            return;
        drawer->shapeRedraw();
        drawer->setFrame(CGRectMake(-1, top, 322, std::floor(drawer->height_)));
        drawer->arrow_->setTransform(CGAffineTransformMakeRotation(std::numbers::pi));
    }, [weak](bool) {
        auto drawer = weak.lock();
        if (!drawer)
            return;
        // Touches return 0.05 seconds after the move ends, about 0.2 seconds after it began, so a
        // late tap still meets the check in infoPressed.
        drawer->performSelector(&UIDescriptionView::enable, 0.05);
        drawer->updateHideTimer();
        if (auto listener = drawer->delegate())
            listener->descriptionViewDidOpen(drawer.get());
    });
}

void UIDescriptionView::closeAnimated(bool)
{
    if (!isOpen_)
        return;
    setUserInteractionEnabled(false);
    if (auto listener = delegate())
        listener->descriptionViewWillClose(this);
    std::weak_ptr<UIDescriptionView> weak = self<UIDescriptionView>();
    // Leaves the 20-point tab showing less one point, plus 7 more for a list: 461 or 454 in a
    // container of 480.
    CGFloat top = std::floor(containerHeight() + 1 - 20 - (textKind_ ? 0 : 7));
    UIView::animateWithDuration(kMoveDuration, 0, 0, [weak, top] {
        auto drawer = weak.lock();
        if (!drawer)
            return;
        drawer->setFrame(CGRectMake(-1, top, 322, std::floor(drawer->height_)));
        drawer->arrow_->setTransform(CGAffineTransformIdentity);
    }, [weak](bool) {
        auto drawer = weak.lock();
        if (!drawer)
            return;
        // Cleared only once the drawer is down, so the full outline stays during the slide; until
        // then openAnimated returns at once.
        drawer->isOpen_ = false;
        drawer->shapeRedraw();
        drawer->performSelector(&UIDescriptionView::enable, 0.05);
        if (auto listener = drawer->delegate())
            listener->descriptionViewDidClose(drawer.get());
    });
}
