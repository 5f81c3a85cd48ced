// The drag-and-drop quiz's side of dragging: which bubble may move, the panel
// following a drag, the drop test, the end and marking of a question, and the
// reveal that slides the right answers onto their pins.

#include "quiz/MultiPinQuiz.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSTimer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "quiz/MultiPinQuizButton.h"

#include <algorithm>
#include <cmath>

namespace {

// Equals the number of right pins in a question. Six bubbles are offered, so two stay unplaced
// when the question ends.
constexpr int kDropsThatEndAQuestion = 4;
constexpr int kPointsPerRightBubble = 100;
constexpr double kBestDistanceAtStart = 1000000;
// Far enough left that returnToOriginal takes a bubble out of view during the reveal.
constexpr double kHomeOffScreenX = -305;
constexpr double kColumnX = 15;

} // namespace

void MultiPinQuiz::setActualButton(MultiPinQuizButton* button)
{
    if (!button) {
        actualButton_.reset();
        return;
    }
    actualButton_ = button->weakSelf<MultiPinQuizButton>();
}

bool MultiPinQuiz::multiPinQuizButtonShouldShowAnswerImage(MultiPinQuizButton&)
{
    // The badge is kept hidden while needPlaceBubbles_ is set.
    return !needPlaceBubbles_;
}

void MultiPinQuiz::setIsButtonActive(bool active)
{
    // Claiming only raises the flag; releasing also forgets the active bubble and clears each
    // bubble's own claim, so that none stays blocked by an old drag.
    buttonActive_ = active;
    if (active)
        return;
    actualButton_.reset();
    for (auto& bubble : buttons_)
        bubble->setIsIAmActive(false);
}

void MultiPinQuiz::disableUserInteractionForButtonsExcept(MultiPinQuizButton& button)
{
    // Interaction flags are not touched. The others lose their claim, and their isBlocked test
    // then refuses touches while the drag is active.
    setActualButton(&button);
    for (auto& bubble : buttons_)
        if (bubble.get() != &button)
            bubble->setIsIAmActive(false);
}

MultiPinQuizButton* MultiPinQuiz::buttonWithPoint(CGPoint point) const
{
    // The active bubble wins where bubbles overlap; after it the first match in creation order is
    // taken.
    if (auto active = actualButton_.lock(); active && CGRectContainsPoint(active->frame(), point))
        return active.get();
    for (auto& bubble : buttons_)
        if (CGRectContainsPoint(bubble->frame(), point))
            return bubble.get();
    return nullptr;
}

// Moves the panel left as a bubble goes right, at 1.1 times its distance from the column. A bubble
// at x = 60 gives -49.5; at 161 the result, -160.6, is held at -160; left of the column the panel
// stays at 0.
void MultiPinQuiz::multiPinQuizButtonChangedFrameTo(MultiPinQuizButton&, CGRect r)
{
    CGRect f = frame();
    if (r.origin.x == kColumnX)
        f.origin.x = 0;
    else
        f.origin.x = std::clamp<CGFloat>((kColumnX - r.origin.x) * 1.1, -160, 0);
    setFrame(f);
}

void MultiPinQuiz::buttonPosition()
{
    // Works on a copy, so buttons_ keeps its order. Bringing bubbles forward from top to bottom
    // leaves the lowest one in front, and equal heights keep creation order.
    auto sorted = buttons_;
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) {
        return static_cast<float>(a->center().y) < static_cast<float>(b->center().y);
    });
    for (auto& bubble : sorted)
        if (auto* parent = bubble->superview())
            parent->bringSubviewToFront(bubble.get());
}

bool MultiPinQuiz::isRightButton(const MultiPinQuizButton& button) const
{
    // Tells whether the bubble belongs to a pin of this question, wherever it lies now;
    // isCorrect() tells whether it was placed right.
    return std::any_of(pins_.begin(), pins_.end(), [&](auto& entry) { return entry.button.get() == &button; });
}

void MultiPinQuiz::userDidDropButton(MultiPinQuizButton& button)
{
    // One drop is handled at a time. checkHits, called on both paths below, lifts the block again
    // unless the question is over.
    if (isBlocked_)
        return;
    isBlocked_ = true;
    // Cleared before any slide, so the panel does not follow the bubble onto its pin or back home.
    button.setIsDragging(false);
    auto main = mainScreen();
    auto detail = main ? main->rightDetailView() : nullptr;
    auto root = main ? main->view() : nullptr;

    const QuizPinEntry* winner = nullptr;
    double best = kBestDistanceAtStart;
    const CGRect dropped = button.frame();
    for (auto& entry : pins_) {
        // Targets live in the detail view and bubbles in the root view, so both frame and centre
        // are converted before they are compared.
        CGRect r = detail ? detail->convertRectToView(entry.bubble->frame(), root.get()) : entry.bubble->frame();
        CGPoint c = detail ? detail->convertPointToView(entry.bubble->center(), root.get()) : entry.bubble->center();
        double d = static_cast<float>(Logic::distanceBetweenTwoPoints(button.center(), c));
        // The target must overlap the bubble and be the nearest so far. With overlapping targets
        // at distances 40 and 25 the second wins; on a tie the earlier entry stays.
        if (d < best && CGRectIntersectsRect(dropped, r)) {
            best = d;
            winner = &entry;
        }
    }

    if (winner) {
        button.suckIn(*winner->pin, false);
        if (winner->button.get() == &button)
            button.setCorrect();
        else
            button.setIncorrect();
        // The resting frame is already the bubble's frame while it slides.
        auto whole = [](CGPoint p) { return CGPointMake(std::round(static_cast<float>(p.x)), std::round(static_cast<float>(p.y))); };
        const CGPoint here = whole(button.center());
        // A target holds one bubble, so an earlier occupant is sent home. Centres (200, 150) and
        // (201, 149) count as the same place; a difference of 2 on either axis does not.
        for (auto& other : buttons_) {
            if (other.get() == &button || !other->isSet())
                continue;
            CGPoint there = whole(other->center());
            if (std::fabs(there.x - here.x) < 2 && std::fabs(there.y - here.y) < 2) {
                CGRect home = other->startFrame();
                // The home follows the shifted panel: with the panel at -160 it is -145. The
                // evicted bubble is still set here, so returnToOriginal does not push it back to
                // 15.
                home.origin.x = frame().origin.x + kColumnX;
                other->setStartFrame(home);
                other->returnToOriginal();
                break;
            }
        }
        checkHits();
        return;
    }

    // Over no target: everything goes back to its normal place.
    auto weak = weakSelf<MultiPinQuiz>();
    // Used only for comparison in the block, never dereferenced.
    MultiPinQuizButton* droppedButton = &button;
    UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionBeginFromCurrentState, [weak, droppedButton, detail] {
        auto quiz = weak.lock();
        if (!quiz)
            return;
        // A panel centred at -80 gives 160, the distance that placed bubbles must travel to stay
        // on their pins as the picture moves.
        const CGFloat moved = 80 - quiz->center().x;
        // Moved directly rather than through the frame setter, which would
        // carry the bubbles differently.
        quiz->UIView::setCenter(CGPointMake(80, quiz->center().y));
        // The detail view's centre back at 320: its normal place beside the panel.
        if (detail)
            quiz->setDetailViewX(320 - detail->frame().size.width / 2);
        for (auto& bubble : quiz->buttons_) {
            if (bubble.get() == droppedButton)
                continue;
            if (bubble->isSet()) {
                bubble->setCenter(CGPointMake(bubble->center().x + moved, bubble->center().y));
            } else {
                // Unplaced bubbles return to the column, and that becomes their home. A width of
                // 120 gives centre 75, so the left edge is at 15.
                bubble->setCenter(CGPointMake(std::trunc(bubble->frame().size.width / 2 + kColumnX), bubble->center().y));
                bubble->setStartFrame(bubble->frame());
            }
        }
    }, nullptr);
    CGRect home = button.startFrame();
    home.origin.x = kColumnX;
    button.setStartFrame(home);
    // Also clears isSet_, so a bubble pulled off its pin is no longer counted by checkHits below.
    button.returnToOriginal();
    checkHits();
}

void MultiPinQuiz::multiPinQuizButtonSuckAnimationEnded(MultiPinQuizButton&)
{
    // During the reveal the panel must stay away, so only a live question brings it back.
    if (isAnswered_)
        return;
    auto weak = weakSelf<MultiPinQuiz>();
    UIView::animateWithDuration(0.3, 0.1, UIViewAnimationOptionAllowAnimatedContent, [weak] {
        if (auto quiz = weak.lock())
            quiz->slidePanelTo(0, 160);
    }, nullptr);
}

void MultiPinQuiz::checkHits()
{
    // Counts placed bubbles, right or wrong. On the fourth the block stays on through the 0.2 s
    // before marking, so no further drop is accepted.
    const auto placed = std::count_if(buttons_.begin(), buttons_.end(), [](auto& b) { return b->isSet(); });
    if (placed >= kDropsThatEndAQuestion) {
        isBlocked_ = true;
        performSelector(&MultiPinQuiz::quizButtonsSet, 0.2);
    } else {
        isBlocked_ = false;
    }
}

void MultiPinQuiz::quizButtonsSet()
{
    // The fourth drop and the time running out can each schedule a marking
    // within the same 0.2 s; the question counts once.
    if (isAnswered_)
        return;
    setIsButtonActive(false);
    actualButton_.reset();
    // The panel stays in place when the last question is skipped. Otherwise it leaves, and every
    // bubble's home moves off the screen for showRight to use.
    if (!(qNumber_ == kQuestionCount && isScipped_)) {
        auto weak = weakSelf<MultiPinQuiz>();
        UIView::animateWithDuration(0.3, [weak] {
            auto quiz = weak.lock();
            if (!quiz)
                return;
            quiz->slidePanelTo(-160, 0);
            for (auto& bubble : quiz->buttons_) {
                CGRect home = bubble->startFrame();
                home.origin.x = kHomeOffScreenX;
                bubble->setStartFrame(home);
            }
        });
    }
    stopTimer();
    isBlocked_ = true;
    isAnswered_ = true;
    setIsButtonActive(false);

    int right = 0;
    for (auto& bubble : buttons_) {
        bubble->setUserInteractionEnabled(false);
        // Besides stopping drags, this keeps returnToOriginal from moving the off-screen home back
        // to the column.
        bubble->setIsFinished(true);
        if (bubble->isSet() && bubble->isCorrect())
            ++right;
        if (!isScipped_)
            bubble->changeState(true);
    }
    int points = kPointsPerRightBubble * right;
    if (points >= kPointsPerRightBubble && isTimerEnabled_ && timerProgress_) {
        const float p = timerProgress_->progress();
        // The timer adds up to as many points again: three right bubbles at progress 0.25 give
        // 0.75 * 300 + 300 = 525. At progress 1 the plain 300 remains.
        points = static_cast<int>(std::trunc((1 - p) * static_cast<float>(points) + static_cast<float>(points)));
    }
    scorePoints_ += points;
    if (score_)
        score_->setText(stringWithFormat(NSLocalizedString("Score: %d"), scorePoints_));
    ++qNumber_;
    // The longer wait leaves the marks visible before the reveal; a skipped question has none to
    // show.
    performSelector(&MultiPinQuiz::showRight, isScipped_ ? 0.3 : 2.0);
}

void MultiPinQuiz::showRight()
{
    if (isScipped_) {
        isScipped_ = false;
        makeQuestion();
        return;
    }
    isTransferOver_ = false;
    for (auto& bubble : buttons_) {
        if (isRightButton(*bubble))
            continue;
        // Reset first, so that changeState below finds the bubble unset and gives it no mark.
        bubble->resetState();
        if (!bubble->isInOriginPosition())
            bubble->returnToOriginal();
        bubble->changeState(false);
        bubble->setUserInteractionEnabled(false);
    }
    for (auto& entry : pins_) {
        // Right bubbles are coloured as correct even if they were misplaced or never placed; the
        // slides then bring them to their pins.
        entry.button->setCorrect();
        entry.button->changeState(false);
    }
    suckTimerStart();
}

void MultiPinQuiz::suckTimerStart()
{
    suckTimerStop();
    // 0.9 s leaves room for the 0.8 s slow slide; the longer interval is the pause before the next
    // question. Stopping first ensures that a single timer runs.
    suckTimer_ = NSTimer::scheduledTimerWithTimeInterval(needMakeQuestion_ ? 1.8 : 0.9, self<MultiPinQuiz>(), &MultiPinQuiz::suckTimerTick, true);
}

void MultiPinQuiz::suckTimerStop()
{
    if (suckTimer_)
        suckTimer_->invalidate();
    suckTimer_.reset();
}

void MultiPinQuiz::suckTimerTick()
{
    if (needPlaceBubbles_) {
        suckTimerStop();
        return;
    }
    if (needMakeQuestion_) {
        suckTimerStop();
        makeQuestion();
        return;
    }
    if (suckIndex_ >= static_cast<int32_t>(pins_.size())) {
        needPlaceBubbles_ = false;
        needMakeQuestion_ = true;
        suckTimerStart();
        return;
    }
    // The index advances before the recursive call below, so a bubble already in place is skipped
    // without a wait. With the second of four in place, the second tick slides the third; once all
    // are done, one more tick starts the closing pause.
    auto entry = pins_[suckIndex_++];
    if (entry.button->isInRightPosition(*entry.pin)) {
        suckTimerStop();
        suckTimerTick();
        return;
    }
    entry.button->suckIn(*entry.pin, true);
    suckTimerStart();
}
