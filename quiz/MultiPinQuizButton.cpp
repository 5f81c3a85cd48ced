/*
 * Runs one draggable answer bubble: its look, its touch handling, its slides onto a pin or back
 * home, and its right or wrong marking. It starts under a spinner with touch disabled until
 * setReady shows the title. Touches then claim the quiz's single drag, move the frame with the
 * finger and hand the drop to the delegate, which answers through suckIn, setCorrect, setIncorrect
 * or returnToOriginal. Frame and centre changes also pass through the delegate, so that the
 * stacking is refreshed and the panel can follow a drag. The delegate is held weakly, and without
 * one touches are ignored.
 */
#include "quiz/MultiPinQuizButton.h"

#include "app/MainViewController_Pad.h"
#include "kit/utils/Utils.h"
#include "pins/Pins.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITouch.h"
#include "quiz/QuizButtonProtocol.h"

#include <cmath>
#include <mutex>

namespace {

UIColorRef rightColour() { return UIColor::colorWithRed(0.4, 0.775, 0.161, 0.7); }
UIColorRef wrongColour() { return UIColor::colorWithRed(0.8, 0.227, 0.243, 0.7); }

// Halves away from zero, as the resting frame and the eviction test need.
double roundedWhole(double value) { return std::round(static_cast<float>(value)); }

} // namespace

void MultiPinQuizButton::initWithFrame(CGRect frame, const std::string& text, bool)
{
    UILabel::initWithFrame(frame);
    const CGFloat w = frame.size.width;
    const CGFloat h = frame.size.height;

    background_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectMake(0, 0, w, h));
    background_->setBackgroundColor(UIColor::clearColor());
    background_->setContentMode(UIViewContentModeBottomLeft);
    background_->setImage(Utils::createBubbleWithWidth(static_cast<int>(w), static_cast<int>(h) - 2));
    addSubview(background_);

    label_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(4, 3, w - 15, h - 20));
    label_->setText(text);
    label_->setTextColor(UIColor::whiteColor());
    label_->setFont(UIFont::systemFontOfSize(12));
    label_->setNumberOfLines(2);
    label_->setLineBreakMode(NSLineBreakByWordWrapping);
    label_->setTextAlignment(NSTextAlignmentCenter);
    label_->setBackgroundColor(UIColor::clearColor());
    label_->setMinimumFontSize(10);
    label_->setAdjustsFontSizeToFitWidth(false);
    label_->layer()->setCornerRadius(8);
    label_->layer()->setBorderWidth(1);
    label_->layer()->setBorderColor(UIColor::clearColor()->CGColor());
    label_->setAlpha(0);
    addSubview(label_);

    indicator_ = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    CGRect spin = indicator_->frame();
    spin.origin = CGPointMake(w / 2 - spin.size.width / 2 - 2, h / 2 - spin.size.height / 2 - 8);
    indicator_->setFrame(spin);
    indicator_->startAnimating();
    addSubview(indicator_);

    setUserInteractionEnabled(false);

    // The badge starts with zero size, so the centre set here is also its origin; showImage keeps
    // that origin and changes only the size. For w = 150 its top left corner is at (118, 0).
    answer_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
    answer_->setCenter(CGPointMake(w - 32, 0));
    answer_->setHidden(true);
    addSubview(answer_);

    setBackgroundColor(UIColor::clearColor());
    setMultipleTouchEnabled(true);
    startFrame_ = frame;
    isCorrect_ = false;
    isSet_ = false;
}

MultiPinQuizButton::~MultiPinQuizButton()
{
    // The title can outlive the bubble, since label() and the blocks in setReady share its
    // ownership, so it is taken out of the view tree explicitly.
    if (label_)
        label_->removeFromSuperview();
}

void MultiPinQuizButton::setReady()
{
    auto spinner = indicator_;
    auto title = label_;
    auto weak = weakSelf<MultiPinQuizButton>();
    UIView::animateWithDuration(0.3, [spinner, title] {
        if (spinner)
            spinner->setAlpha(0);
        title->setAlpha(1);
    }, [weak, spinner](bool) {
        // The spinner is held strongly and the bubble weakly: the fade may end after the bubble is
        // gone, and the spinner must still be stopped and removed.
        if (!spinner)
            return;
        spinner->stopAnimating();
        spinner->removeFromSuperview();
        if (auto bubble = weak.lock(); bubble && bubble->indicator_ == spinner)
            bubble->indicator_.reset();
    });
    // Touch is enabled at once, without waiting for the fade to end.
    setUserInteractionEnabled(true);
}

void MultiPinQuizButton::setFrame(CGRect frame)
{
    // Restacking comes before the move, so it still sees the old position. The quiz hears of the
    // new frame only during a drag; a slide made with isDragging_ cleared leaves the panel alone.
    auto quiz = delegate();
    if (quiz)
        quiz->buttonPosition();
    UILabel::setFrame(frame);
    if (quiz && isDragging_)
        quiz->multiPinQuizButtonChangedFrameTo(*this, frame);
}

void MultiPinQuizButton::setCenter(CGPoint center)
{
    auto quiz = delegate();
    if (quiz)
        quiz->buttonPosition();
    UILabel::setCenter(center);
    if (quiz && isDragging_)
        quiz->multiPinQuizButtonChangedFrameTo(*this, frame());
}

bool MultiPinQuizButton::isBlocked() const
{
    // Without a delegate this is false, so the touch handlers test the delegate separately.
    auto quiz = delegate();
    return quiz && quiz->isButtonActive() && !isIAmActive_;
}

void MultiPinQuizButton::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    auto quiz = delegate();
    if (!quiz || isBlocked() || touches.isEmpty())
        return;
    quiz->setIsButtonActive(true);
    isIAmActive_ = true;
    quiz->disableUserInteractionForButtonsExcept(*this);
    if (isFinished_)
        return;
    isDragging_ = true;
    // The grab point is in the bubble's own coordinates, which lets touchesMoved keep the same
    // spot under the finger.
    touchStart_ = touches.anyObject()->locationInView(this);
}

void MultiPinQuizButton::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    auto quiz = delegate();
    if (!quiz || touches.isEmpty())
        return;
    // Held for the whole move, because setFrame below calls back into the quiz; the mutex is
    // recursive, so locking it again on this thread does not deadlock.
    std::lock_guard<std::recursive_mutex> hold(quiz->quizButtonLock());
    if (isBlocked())
        return;
    // The event's count is preferred because touches may hold just some of the fingers that are
    // down. With two fingers the bubble stays where it is.
    size_t fingers = event ? event->allTouches().count() : touches.count();
    if (fingers > 1)
        return;
    isIAmActive_ = true;
    quiz->setIsButtonActive(true);
    quiz->disableUserInteractionForButtonsExcept(*this);
    if (isFinished_) {
        if (!isCorrect_)
            returnToOriginal();
        return;
    }
    // Grabbed at (20, 10) with the finger now at (150, 200) in the superview, the bubble's origin
    // becomes (130, 190).
    CGPoint finger = touches.anyObject()->locationInView(superview());
    CGRect moved = frame();
    moved.origin = CGPointMake(finger.x - touchStart_.x, finger.y - touchStart_.y);
    UIView::animateWithDuration(0.001, [this, moved] { setFrame(moved); });
}

void MultiPinQuizButton::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    auto quiz = delegate();
    if (!quiz || isBlocked() || isFinished_ || touches.isEmpty())
        return;
    // Keeps the bubble alive through the drop test, which may remove it.
    auto keep = self<MultiPinQuizButton>();
    if (quiz->handlesDrops()) {
        // From here touchStart_ means the drop point in the superview, no longer the grab point
        // inside the bubble.
        touchStart_ = touches.anyObject()->locationInView(superview());
        quiz->userDidDropButton(*this);
        isDragging_ = false;
    } else {
        returnToOriginal();
    }
    isIAmActive_ = false;
    quiz->setIsButtonActive(false);
}

void MultiPinQuizButton::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    // A cancelled touch counts as a lift, so the bubble is dropped or sent home and the drag is
    // released.
    touchesEnded(touches, event);
}

// Slides the bubble to startFrame_ and, in a live question, forgets its verdict. The column test
// reads isSet_ before it is cleared below, so a placed bubble may have a home left of 15, which
// userDidDropButton uses while the panel is shifted. isDragging_ falls only when the slide ends,
// so if it is still set the panel follows the bubble back.
void MultiPinQuizButton::returnToOriginal()
{
    isIAmActive_ = false;
    if (auto quiz = delegate())
        quiz->setIsButtonActive(false);
    // While the question is live a bubble's home is never left of the column.
    if (startFrame_.origin.x < 15 && !isFinished_ && !isDragging_ && !isSet_)
        startFrame_.origin.x = 15;
    auto weak = weakSelf<MultiPinQuizButton>();
    const CGRect home = startFrame_;
    UIView::animateWithDuration(0.28, 0, UIViewAnimationOptionCurveEaseIn, [this, home] { setFrame(home); },
        [weak](bool) {
            if (auto bubble = weak.lock())
                bubble->isDragging_ = false;
        });
    if (isFinished_) {
        setUserInteractionEnabled(false);
    } else {
        setUserInteractionEnabled(true);
        isSet_ = false;
        isCorrect_ = false;
    }
}

bool MultiPinQuizButton::isInOriginPosition() const
{
    return CGRectEqualToRect(frame(), startFrame_);
}

CGRect MultiPinQuizButton::restingFrameBeside(const UIView& pin, bool inRootView) const
{
    CGPoint b = Pins::center()->calculatePinPositionForBuuble(pin.center());
    if (inRootView) {
        auto main = MainViewController_Pad::fromStore();
        if (main && main->rightDetailView())
            b = main->rightDetailView()->convertPointToView(b, main->view().get());
    }
    const CGSize size = frame().size;
    // For b = (200, 150) and a 120 by 50 bubble the origin is (136, 119). Whole numbers matter,
    // because isInRightPosition compares frames exactly.
    return CGRectMake(roundedWhole(b.x - size.width / 2 - 4), roundedWhole(b.y - size.height / 2 - 6), size.width, size.height);
}

bool MultiPinQuizButton::isInRightPosition(const UIView& pin) const
{
    return CGRectEqualToRect(frame(), restingFrameBeside(pin, false));
}

void MultiPinQuizButton::suckIn(const UIView& pin, bool slow)
{
    // The resting place is fixed before the slide begins and uses root view coordinates, since the
    // quiz puts its bubbles in the root view.
    const CGRect rest = restingFrameBeside(pin, true);
    auto weak = weakSelf<MultiPinQuizButton>();
    UIView::animateWithDuration(slow ? 0.8 : 0.4, 0, 0,
        [this, rest] {
            if (superview())
                superview()->bringSubviewToFront(this);
            setFrame(rest);
        },
        [weak](bool) {
            auto bubble = weak.lock();
            if (!bubble)
                return;
            if (auto quiz = bubble->delegate())
                quiz->multiPinQuizButtonSuckAnimationEnded(*bubble);
        });
}

void MultiPinQuizButton::setCorrect()
{
    isCorrect_ = true;
    isSet_ = true;
}

void MultiPinQuizButton::setIncorrect()
{
    isCorrect_ = false;
    isSet_ = true;
}

void MultiPinQuizButton::resetState()
{
    isSet_ = false;
    isCorrect_ = false;
    answer_->setHidden(true);
}

// Marks a placed bubble and returns its verdict. One that is not set gets no mark and returns
// false, so setCorrect or setIncorrect must come first.
bool MultiPinQuizButton::changeState(bool showAnswer)
{
    if (isSet_) {
        showImage(showAnswer);
        return isCorrect_;
    }
    label_->setBackgroundColor(UIColor::clearColor());
    return false;
}

void MultiPinQuizButton::showImage(bool showAnswer)
{
    auto quiz = delegate();
    answer_->setHidden(!(quiz && quiz->multiPinQuizButtonShouldShowAnswerImage(*this)));
    // The verdict and the views are copied for the blocks, so they do not depend on the bubble's
    // later state or lifetime.
    const bool right = isCorrect_;
    auto badge = answer_;
    auto bubble = background_;
    UIView::animateWithDuration(0.4,
        [badge, bubble, right, showAnswer] {
            if (showAnswer)
                badge->setImage(UIImage::imageNamed(right ? "correct.png" : "wrong.png"));
            // Recolouring reuses the current image's size, so the bubble keeps its shape; the
            // bounds serve only when there is no image.
            CGSize size = bubble->image() ? bubble->image()->size() : bubble->bounds().size;
            bubble->setImage(Utils::createBubbleWithSize(size, right ? rightColour() : wrongColour(), 0));
            if (showAnswer) {
                CGRect f = badge->frame();
                badge->setFrame(CGRectMake(f.origin.x, f.origin.y, 32, 32));
            }
        },
        [badge, showAnswer](bool) {
            if (!showAnswer) {
                badge->setHidden(true);
                return;
            }
            // The badge was set to 32 points above and now settles at 28, keeping its top left
            // corner.
            UIView::animateWithDuration(0.4, [badge] {
                CGRect f = badge->frame();
                badge->setFrame(CGRectMake(f.origin.x, f.origin.y, 28, 28));
            });
        });
}
