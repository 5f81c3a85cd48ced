/*
 * Builds and times the control bar over a playing movie. Each use of the play button goes through
 * show(), which fades the bar in and queues a check by setControlPanelAlpha; that check fades the
 * bar out or queues itself again, judging by startTime_ and startDragging_. The exit button
 * belongs to the panel but hangs in the view that holds the hints switch, so it has to be taken
 * down separately. Alpha changes pass through setAlpha, which carries the movie description and
 * the info bar along.
 */
#include "pins/CNMovieControlPanel.h"

#include "app/CNInfoBar.h"
#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "kit/controls/UICustomSwitch.h"
#include "kit/popover/CNPopoverView.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/PinsViewTags.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISlider.h"

namespace {

// Each shape is a list of corner points and must hold at least one, since the first is read
// unchecked. All the shapes are gathered in one path and filled white together; the scale of 0
// asks UIKit for the screen's own resolution.
UIImageRef drawIcon(const std::vector<std::vector<CGPoint>>& shapes)
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(16, 16), false, 0);
    CGContextRef context = UIGraphicsGetCurrentContext();
    CGContextSetRGBFillColor(context, 1, 1, 1, 1);
    CGContextSetLineWidth(context, 1);
    for (const auto& shape : shapes) {
        CGContextMoveToPoint(context, shape[0].x, shape[0].y);
        for (size_t i = 1; i < shape.size(); ++i)
            CGContextAddLineToPoint(context, shape[i].x, shape[i].y);
    }
    CGContextFillPath(context);
    UIImageRef image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}

// The exit button's superview holds it too, so it would stay on screen after the panel had gone.
CNMovieControlPanel::~CNMovieControlPanel()
{
    if (stopButton_)
        stopButton_->removeFromSuperview();
}

void CNMovieControlPanel::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    pauseImage_ = drawIcon({ { { 0, 0 }, { 0, 16 }, { 6, 16 }, { 6, 0 }, { 0, 0 } }, { { 9, 0 }, { 9, 16 }, { 16, 16 }, { 16, 0 }, { 9, 0 } } });
    playImage_ = drawIcon({ { { 0, 0 }, { 0, 16 }, { 16, 8 }, { 0, 0 } } });

    auto self = this->self<CNMovieControlPanel>();
    pausePlayButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    pausePlayButton_->setImage(pauseImage_, UIControlStateNormal);
    pausePlayButton_->setFrame(CGRectMake(13, 13, 30, 30));
    pausePlayButton_->setAlpha(0.7);
    pausePlayButton_->addTarget(self, &CNMovieControlPanel::changeButtonState, UIControlEventTouchUpInside);
    addSubview(pausePlayButton_);

    stopButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    stopButton_->setTitle(NSLocalizedString("Exit video"), UIControlStateNormal);
    stopButton_->titleLabel()->setFont(UIFont::systemFontOfSize(11));
    stopButton_->layer()->setCornerRadius(4);
    stopButton_->layer()->setBorderWidth(1);
    stopButton_->layer()->setBorderColor(UIColor::whiteColor()->CGColor());
    stopButton_->setAlpha(1);
    stopButton_->setUserInteractionEnabled(true);
    stopButton_->setTag(kMovieExitButtonTag);
    stopButton_->addTarget(self, &CNMovieControlPanel::exitTouchDown, UIControlEventTouchDown);
    stopButton_->addTarget(self, &CNMovieControlPanel::exitTouchUp, UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    // The button takes the hints switch's place, 3 points wider on either side, and its resizing
    // mask, so that both move alike when the holder changes size. With no main screen or switch it
    // gets neither a frame nor a superview.
    if (auto main = MainViewController_Pad::fromStore(); main && main->hintSwitcher()) {
        UIView& switcher = *main->hintSwitcher();
        stopButton_->setAutoresizingMask(switcher.autoresizingMask());
        CGRect place = switcher.frame();
        stopButton_->setFrame(CGRectMake(place.origin.x - 3, place.origin.y, place.size.width + 6, place.size.height));
        if (UIView* holder = switcher.superview())
            holder->addSubview(stopButton_);
    }
}

// Needs initWithFrame to have run, since both buttons are measured here. The slider is held
// weakly; as a subview it is kept by the panel's view tree. Null only clears the reference.
void CNMovieControlPanel::setProgressSlider(const std::shared_ptr<UISlider>& slider)
{
    progressView_ = slider;
    if (!slider)
        return;
    slider->setTransform(CGAffineTransformMakeScale(0.7, 0.7));
    CGFloat width = bounds().size.width;
    CGFloat exitWidth = stopButton_->frame().size.width;
    CGFloat playWidth = pausePlayButton_->frame().size.width;
    // In a panel 600 wide with an exit button of 80 and a play button of 30, the slider gets 450
    // points centred at 275. It so spans 50 to 500, clear of the play button, which ends at 43.
    slider->setFrame(CGRectMake(0, 0, width - exitWidth - playWidth - 40, slider->frame().size.height));
    slider->setCenter(CGPointMake(width / 2 - (exitWidth - playWidth) / 2, pausePlayButton_->center().y));
    addSubview(slider);
    auto self = this->self<CNMovieControlPanel>();
    slider->addTarget(self, &CNMovieControlPanel::progressTouchDown, UIControlEventTouchDown);
    slider->addTarget(self, &CNMovieControlPanel::progressTouchUp, UIControlEventTouchUpInside | UIControlEventTouchUpOutside);
}

// During a drag the main view takes no touches, and the flag keeps setControlPanelAlpha from
// fading the bar under the finger.
void CNMovieControlPanel::progressTouchDown()
{
    startDragging_ = true;
    if (auto main = MainViewController_Pad::fromStore())
        main->view()->setUserInteractionEnabled(false);
}

void CNMovieControlPanel::progressTouchUp()
{
    startDragging_ = false;
    if (auto main = MainViewController_Pad::fromStore())
        main->view()->setUserInteractionEnabled(true);
}

void CNMovieControlPanel::exitTouchDown()
{
    stopButton_->setAlpha(0.5);
}

void CNMovieControlPanel::exitTouchUp()
{
    stopButton_->setAlpha(1);
}

// The icon itself is the state: the play image showing means paused. Any code that changes the
// icon must therefore use these same two image objects.
bool CNMovieControlPanel::isPause() const
{
    return pausePlayButton_->imageForState(UIControlStateNormal) == playImage_;
}

void CNMovieControlPanel::changeButtonState(UIButton*)
{
    // The player is held weakly and may be gone; then just the icon changes.
    auto player = player_.lock();
    if (player && player->isPlaying()) {
        player->pause();
        pausePlayButton_->setImage(playImage_, UIControlStateNormal);
    } else {
        if (player)
            player->play();
        pausePlayButton_->setImage(pauseImage_, UIControlStateNormal);
    }
    show();
}

void CNMovieControlPanel::show()
{
    startTime_ = CFAbsoluteTimeGetCurrent();
    // The blocks hold the panel weakly, so a pending fade does not keep a closed panel alive.
    std::weak_ptr<CNMovieControlPanel> weak = self<CNMovieControlPanel>();
    UIView::animateWithDuration(0.4, 0.1, UIViewAnimationOptionAllowUserInteraction, [weak] {
        auto panel = weak.lock();
        if (!panel)
            return;
        panel->setAlpha(1);
        if (auto main = MainViewController_Pad::fromStore())
            main->setAlphaForPortraiUI(1.0f);
    }, [weak](bool) {
        auto panel = weak.lock();
        if (!panel)
            return;
        // Set again once the bar is fully shown, so the time to hide counts from here and not from
        // the start of the fade.
        panel->startTime_ = CFAbsoluteTimeGetCurrent();
        panel->performSelector(&CNMovieControlPanel::setControlPanelAlpha, static_cast<NSObject*>(nullptr), kHideAfter);
    });
}

void CNMovieControlPanel::setControlPanelAlpha(NSObject*)
{
    auto store = Store::instance();
    auto main = MainViewController_Pad::fromStore();
    // With a popover open in orientation 1 or 2 the bar stays as it is and no further check is
    // queued here; the next show() queues one.
    if ((store->orientation() == 1 || store->orientation() == 2) && main && main->popoverView()) {
        startTime_ = CFAbsoluteTimeGetCurrent() + 1;
        return;
    }
    // Compared in single precision, as the interval always was.
    float elapsed = static_cast<float>(CFAbsoluteTimeGetCurrent() - startTime_);
    // The limit lies just under kHideAfter, so a check that fires a little early still counts. If
    // show() ran again 1 second ago, 1.0 is below 2.9 and the check is put off by another 3
    // seconds.
    if (elapsed >= 2.9f && !startDragging_) {
        std::weak_ptr<CNMovieControlPanel> weak = self<CNMovieControlPanel>();
        UIView::animateWithDuration(0.4, [weak] {
            if (auto panel = weak.lock())
                panel->setAlpha(0);
        });
        return;
    }
    performSelector(&CNMovieControlPanel::setControlPanelAlpha, static_cast<NSObject*>(nullptr), kHideAfter);
}

// Called inside the animation blocks too, so the description and the info bar fade together with
// the panel.
void CNMovieControlPanel::setAlpha(CGFloat alpha)
{
    UIView::setAlpha(alpha);
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    if (main->descriptionMovieView())
        main->descriptionMovieView()->setAlpha(alpha);
    if (auto bar = main->infoBar())
        bar->followMovieControls(alpha);
}

// Covers a panel taken off screen while something still owns it, when the destructor has not run
// yet.
void CNMovieControlPanel::removeFromSuperview()
{
    if (stopButton_)
        stopButton_->removeFromSuperview();
    UIView::removeFromSuperview();
}
