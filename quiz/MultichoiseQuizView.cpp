/*
 * Runs one multiple-choice game as a panel that slides in from the left beside the picture. After
 * the pool is built, resetQuestions calls newQuestion, which draws a question, prepares its rows
 * and may send the main screen to another part or view. showQuestion then places the marker,
 * slides the panel in and starts the clock. An answer, Pass or a full time bar sets answered_ and
 * goes through endQuestion back to resetQuestions, until the count runs out and the finish page
 * appears. Much of this runs from delayed calls and animation ends, so isClosed_,
 * isNavigatingToQuestion_ and answered_ decide which of them may still act.
 */
#include "quiz/MultichoiseQuizView.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "kit/utils/RandomSource.h"
#include "kit/utils/Utils.h"
#include "pins/Pins.h"
#include "pins/UIPin.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSTimer.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "quiz/QuizButton.h"
#include "quiz/QuizFinishPage.h"
#include "quiz/QuizLabel.h"
#include "quiz/QuizPicture.h"
#include "quiz/QuizView.h"

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<MainViewController_Pad> mainScreen() { return MainViewController_Pad::fromStore(); }

// A null colour counts as not black, which is what pictureBackdrop returns when no view up the
// chain paints anything.
bool isBlack(const UIColorRef& colour)
{
    return colour && CGColorEqualToColor(colour->CGColor(), UIColor::blackColor()->CGColor());
}

// The colour the picture is seen on. The transition view has no background
// of its own, so that the zoomable picture under it shows: what lies behind
// both is the first view up its chain that paints one.
UIColorRef pictureBackdrop(const UIView& picture)
{
    for (const UIView* view = &picture; view; view = view->superview()) {
        auto colour = view->backgroundColor();
        if (colour && CGColorGetAlpha(colour->CGColor()) > 0)
            return colour;
    }
    return nullptr;
}

}

// Whether the marker has a superview carries meaning: newQuestion fades it only then, and
// quitQuizByButton ignores the press without one.
const std::shared_ptr<UIImageView>& MultichoiseQuizView::marker()
{
    // Shared by every panel and never freed, as the pins' own pictures are.
    static auto* marker = new std::shared_ptr<UIImageView>();
    if (!*marker) {
        auto image = UIImage::imageNamed("quiz_circle.png");
        *marker = alloc<UIImageView>();
        (*marker)->initWithImage(image);
    }
    return *marker;
}

std::shared_ptr<MultichoiseQuizView> MultichoiseQuizView::make(CGRect frame, bool timer, const QuizFields& fields,
    const std::shared_ptr<QuizView>& host)
{
    auto panel = alloc<MultichoiseQuizView>();
    // The host is set before the initializer runs, because a pool that is too small makes the
    // initializer show an alert with this delegate.
    panel->setDelegate(host);
    // A null result means the game couldn't start. The removal animation begun by reset() holds
    // the panel until it ends.
    if (!panel->initWithFrame(frame, timer, fields))
        return nullptr;
    return panel;
}

// Builds the pool before the controls, so a refused game leaves no labels or time bar on the
// detail view. On success the first question is already under way when it returns.
bool MultichoiseQuizView::initWithFrame(CGRect frame, bool timer, const QuizFields& fields)
{
    UIView::initWithFrame(frame);
    const CGFloat H = frame.size.height;
    setBackgroundColor(UIColor::blackColor());
    setUserInteractionEnabled(true);
    auto strip = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 160, H));
    strip->setBackgroundColor(UIColor::blackColor());
    addSubview(strip);
    // The destructor takes this registration back.
    NSNotificationCenter::defaultCenter().addObserver(self<MultichoiseQuizView>(), &MultichoiseQuizView::endAnimationRotation, "didEndAnimationRotation");
    auto& bundle = NSBundle::mainBundle();
    auto sounds = SoundManager::getInstance();
    wrongSound_ = sounds->createSoundWithName(bundle.pathForResource("Wrong", "wav"), "");
    rightSound_ = sounds->createSoundWithName(bundle.pathForResource("Right", "wav"), "");
    fields_ = fields;
    isTimerEnabled_ = timer;

    if (!generateQuestionsQueue()) {
        reset();
        return false;
    }
    buildPanel();
    // The marker is shared, so an earlier panel may have left it on the picture.
    if (marker()->superview())
        marker()->removeFromSuperview();
    qNumber_ = 0;
    // A total time of zero is also how resetQuestions knows the first question, whose rows appear
    // without a fade.
    testTime_ = 0;
    currentQuestion_.reset();
    quizTimer_.reset();
    resetQuestions();
    return true;
}

// The time, counter and score labels and the time bar go on the right detail view, not on this
// panel. Removing the panel therefore doesn't remove them; the destructor does that.
void MultichoiseQuizView::buildPanel()
{
    const CGFloat P = frame().size.width;
    const CGFloat H = frame().size.height;
    quizLabel_ = makeQuizLabel(CGRectMake(0, 5, P, 30), NSLocalizedString("Multi\u0441hoice"), UIFont::boldSystemFontOfSize(16), NSTextAlignmentCenter);
    addSubview(quizLabel_);
    questionLabel_ = makeQuizLabel(CGRectMake(0, 35, P, 30), NSLocalizedString("Please identify the pin\non the image:"), UIFont::systemFontOfSize(12),
        NSTextAlignmentCenter);
    questionLabel_->setNumberOfLines(2);
    addSubview(questionLabel_);

    auto main = mainScreen();
    auto right = main ? main->rightDetailView() : nullptr;
    auto italic = UIFont::italicSystemFontOfSize(12);
    timerLabel_ = makeQuizLabel(CGRectMake(75, 40, 150, 21), NSLocalizedString("Time: 0:00"), italic, NSTextAlignmentCenter);
    question_ = makeQuizLabel(CGRectMake(5, 40, 100, 21), "", italic, NSTextAlignmentLeft);
    score_ = makeQuizLabel(CGRectMake(110, 40, 200, 21), NSLocalizedString("Score: 0"), italic, NSTextAlignmentRight);
    // White would vanish on a light picture and blue is hard to read on black, so the score's
    // colour follows what lies behind it.
    const bool blackPicture = main && main->mainView() && isBlack(pictureBackdrop(*main->mainView()));
    score_->setTextColor(blackPicture ? UIColor::whiteColor() : UIColor::blueColor());
    if (right) {
        right->addSubview(timerLabel_);
        right->addSubview(question_);
        right->addSubview(score_);
    }

    auto self = this->self<MultichoiseQuizView>();
    auto makeButton = [&](const std::string& title, CGFloat centreX) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(0, H - 40, 70, 25));
        // Only the horizontal centre changes. With P = 160 the centres are 40 and 120, so the
        // 70-wide buttons cover 5 to 75 and 85 to 155.
        button->setCenter(CGPointMake(centreX, button->center().y));
        button->setBackgroundColor(UIColor::colorWithWhite(57 / 255.0, 0.5));
        button->layer()->setCornerRadius(6);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(UIColor::grayColor()->CGColor());
        button->titleLabel()->setFont(UIFont::systemFontOfSize(12));
        button->setTitle(NSLocalizedString(title), UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->addTarget(self, &MultichoiseQuizView::touchDown, UIControlEventTouchDown);
        // Leaving the button or a cancelled touch must restore its colours too, or it would stay
        // dark without having been pressed.
        button->addTarget(self, &MultichoiseQuizView::touchUp, UIControlEventTouchUpInside | UIControlEventTouchDragExit | UIControlEventTouchCancel);
        addSubview(button);
        return button;
    };
    passButton_ = makeButton("Pass", std::floor(0.75 * P));
    passButton_->addTarget(self, &MultichoiseQuizView::passButtonDidPress, UIControlEventTouchUpInside);
    quitButton_ = makeButton("Quit", std::floor(0.25 * P));
    quitButton_->addTarget(self, &MultichoiseQuizView::quitQuizByButton, UIControlEventTouchUpInside);

    if (isTimerEnabled_ && right) {
        const CGFloat height = right->frame().size.height;
        timerProgress_ = alloc<UIProgressView>();
        timerProgress_->initWithProgressViewStyle(UIProgressViewStyleDefault);
        // The frame is set before the transform, since UIKit leaves a view's frame undefined once
        // it is rotated. The width given here becomes the bar's height on screen: for a view 768
        // high it is 668, centred at 419, so the bar runs from 85 to 753.
        timerProgress_->setFrame(CGRectMake(40, 0, height - 100, 15));
        timerProgress_->setTransform(CGAffineTransformScale(CGAffineTransformMakeRotation(M_PI / 2), 1, 0.8));
        timerProgress_->setCenter(CGPointMake(15, height / 2 + 35));
        right->addSubview(timerProgress_);
    }
}

// Undoes what the panel put outside itself: the timer, the observer, the views on the detail view,
// the sounds and the picture's shift.
MultichoiseQuizView::~MultichoiseQuizView()
{
    if (quizTimer_)
        quizTimer_->invalidate();
    allQuestions_.clear();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    // The marker is only hidden, since it outlives this panel and the next one uses it again.
    if (auto& shared = marker())
        shared->setHidden(true);
    // The casts give the list one element type. Each pointer may be null: a refused game built
    // none of them, and a game without a timer has no bar.
    for (auto* view : { static_cast<UIView*>(timerProgress_.get()), static_cast<UIView*>(timerLabel_.get()), static_cast<UIView*>(question_.get()),
             static_cast<UIView*>(score_.get()) }) {
        if (view)
            view->removeFromSuperview();
    }
    auto sounds = SoundManager::getInstance();
    sounds->removeSound(rightSound_);
    sounds->removeSound(wrongSound_);
    // A panel let go of without its slide-out leaves the picture where it was.
    if (auto main = mainScreen(); main && pictureShift_ != 0)
        QuizPicture::moveBy(*main, -pictureShift_);
}

// Moving the panel also moves the detail view's left edge and the picture, so the three stay
// together. A panel 160 wide at x = -160 puts the detail view at 0, and at x = 0 it puts it at
// 160.
void MultichoiseQuizView::setFrame(CGRect frame)
{
    UIView::setFrame(frame);
    if (auto main = mainScreen(); main && main->rightDetailView())
        setFrameOriginX(*main->rightDetailView(), frame.origin.x + frame.size.width);
    followPanelWithPicture();
}

void MultichoiseQuizView::followPanelWithPicture()
{
    // The panel covers the left half of the screen: the picture moves right
    // as the panel comes in, by as much as the question's pin needs to show
    // beside it, and back as the panel leaves.
    auto main = mainScreen();
    const CGFloat width = frame().size.width;
    if (!main || width <= 0)
        return;
    // The share of the panel that is on screen: 0 at x = -width, 1 at x = 0. A panel 160 wide at x
    // = -80 gives 0.5.
    const CGFloat shown = std::clamp((frame().origin.x + width) / width, CGFloat(0), CGFloat(1));
    const CGFloat wanted = questionShift_ * shown;
    // moveBy gets the difference from the shift already applied, so repeated calls for the same
    // frame add nothing. pictureShift_ must hold the sum of these moves, since the destructor uses
    // it to put the picture back.
    QuizPicture::moveBy(*main, wanted - pictureShift_);
    pictureShift_ = wanted;
}

// Works out how far the picture must move for the marker to show beside the panel. The marker has
// to be on the picture already, because its superview's coordinates are converted to the screen's.
void MultichoiseQuizView::aimPictureAtMarker()
{
    auto main = mainScreen();
    auto shared = marker();
    if (!main || !main->view() || !shared->superview())
        return;
    const CGPoint onScreen = shared->superview()->convertPointToView(shared->center(), main->view().get());
    // Takes off the shift in force, so the result is measured from the picture's resting place and
    // doesn't build up from question to question.
    const CGFloat atHome = onScreen.x - pictureShift_;
    const CGFloat margin = shared->frame().size.width / 2 + 4;
    // The time bar stands at the detail view's left edge, beside the panel.
    const CGFloat covered = frame().size.width + (timerProgress_ ? CGRectGetMaxX(timerProgress_->frame()) : 0);
    questionShift_ = QuizPicture::shiftToShow(atHome, margin, covered, main->view()->bounds().size.width);
    // Only the part of questionShift_ that matches the panel's position takes effect now; the rest
    // follows as the panel slides in.
    followPanelWithPicture();
}

// A panel that isn't visible stands just past the left edge; it is not hidden.
void MultichoiseQuizView::setVisible(bool visible) { setFrameOriginX(*this, visible ? 0 : -frame().size.width); }

void MultichoiseQuizView::startTimer()
{
    // An answered question keeps its time stopped: the quit question's "No"
    // in the seconds after an answer would otherwise run the clock on into
    // the next question and let Pass end this one a second time.
    if (answered_ || isNavigatingToQuestion_ || isPausedWhenPortrait_ || isPausedWhenQuit_ || isPausedWhenReset_)
        return;
    // Any running timer is stopped first, so two can't tick at once and count the time double.
    stopTimer();
    quizTimer_ = NSTimer::scheduledTimerWithTimeInterval(static_cast<double>(0.1f), self<MultichoiseQuizView>(), &MultichoiseQuizView::timerTick, true);
}

// A null quizTimer_ is also a state that others read: answerButtonPressed and passButtonDidPress
// refuse to act while it is null.
void MultichoiseQuizView::stopTimer()
{
    if (quizTimer_)
        quizTimer_->invalidate();
    quizTimer_.reset();
}

void MultichoiseQuizView::timerTick()
{
    if (isClosed_)
        return;
    // The first tick of a question opens its rows and Pass. showQuestion resets questionTime_ to
    // zero, and the addition below moves it off zero, so this happens once per question.
    if (questionTime_ == 0) {
        for (auto& row : currentQuestionAnswers_)
            row->setUserInteractionEnabled(true);
        passButton_->setEnabled(true);
    }
    questionTime_ += 0.1f;
    testTime_ += 0.1f;
    // The label shows the time of the whole game, not of this question: 75.3 seconds become 1
    // minute and 15.
    const int seconds = static_cast<int>(testTime_);
    timerLabel_->setText(stringWithFormat(NSLocalizedString("Time:%2d:%02D"), seconds / 60, seconds % 60));
    if (!isTimerEnabled_ || !timerProgress_)
        return;
    // At 0.01 per tick of 0.1 seconds a full bar takes about ten seconds. The cap makes the last
    // value exactly 1, which the comparison below depends on.
    const float progress = std::min(1.0f, timerProgress_->progress() + 0.01f);
    timerProgress_->setProgress(progress);
    if (progress != 1.0f)
        return;
    // Time is up: the right row is shown and the rows are closed, with no points and no sound.
    // answered_ is set before endQuestion so that nothing can end the same question again during
    // the delay.
    stopTimer();
    for (auto& row : currentQuestionAnswers_) {
        if (row->isCorrect())
            row->setCorrect();
        row->setUserInteractionEnabled(false);
    }
    answered_ = true;
    endQuestion(2);
}

// Moves from one question to the next: asks newQuestion for the rows, then swaps the old ones for
// them. It is called with the panel slid out, except at the start and after the last question.
void MultichoiseQuizView::resetQuestions()
{
    if (isClosed_)
        return;
    // Holds back answers, Pass and startTimer until showQuestion clears it.
    isNavigatingToQuestion_ = true;
    const int16_t r = newQuestion();
    // -1 means the game is over, 0 that the picture already shows the right view, and 1 that the
    // main screen was asked to move.
    if (r == -1) {
        isNavigatingToQuestion_ = false;
        return;
    }
    const bool started = testTime_ > 0;
    for (size_t k = 0; k < currentQuestionAnswers_.size(); ++k) {
        auto row = currentQuestionAnswers_[k];
        if (!started) {
            row->removeFromSuperview();
            continue;
        }
        // Each row starts a tenth of a second after the one before. The lambdas hold the row,
        // since the list is cleared right below.
        UIView::animateWithDuration(0.5, 0.1 * k, 0, [row] { row->setAlpha(0); }, [row](bool) { row->removeFromSuperview(); });
    }
    currentQuestionAnswers_.clear();

    auto self = this->self<MultichoiseQuizView>();
    for (size_t i = 0; i < nextQuestionAnswers_.size(); ++i) {
        auto row = nextQuestionAnswers_[i];
        row->setAlpha(0);
        addSubview(row);
        if (!started) {
            row->setAlpha(1);
            continue;
        }
        // The question is shown when the last row has faded in, and only for 0. For 1 it waits
        // until the main screen has finished moving.
        const bool last = i + 1 == nextQuestionAnswers_.size();
        UIView::animateWithDuration(0.5, 0.1 * i + 0.3, 0, [row] { row->setAlpha(1); }, [self, last, r](bool) {
            if (last && r == 0)
                self->showQuestion();
        });
    }
    // The first rows have no fade whose end could start the question, so a fixed delay stands in
    // for it.
    if (!started && r == 0)
        performSelector(&MultichoiseQuizView::showQuestion, 1.3);
}

int16_t MultichoiseQuizView::newQuestion()
{
    // Counts from 1, so the call after question kQuestionsPerGame goes past the limit and opens
    // the finish page.
    qNumber_ += 1;
    if (qNumber_ > kQuestionsPerGame) {
        showFinishPage();
        return -1;
    }
    question_->setText(stringWithFormat(NSLocalizedString("%d of %d"), static_cast<int>(qNumber_), kQuestionsPerGame));
    drawQuestion();
    if (timerProgress_)
        timerProgress_->setProgress(0);
    if (auto shared = marker(); shared->superview()) {
        UIView::animateWithDuration(0.1, [shared] { shared->setAlpha(0); }, [shared](bool) { shared->setHidden(true); });
    }
    // The rows are ready before the main screen is asked to move, so a move
    // that ends at once still finds them.
    fillRows();

    auto main = mainScreen();
    if (!main || !currentQuestion_)
        return 0;
    auto manager = MainManager::center();
    // A coloured picture is compared by its coloured part; otherwise the target's header would be
    // checked against the wrong layer.
    auto shown = main->mainView() && main->mainView()->isColored() ? manager->coloredPart() : manager->currentPart();
    const auto target = currentQuestion_->part ? currentQuestion_->part->header().value_or("") : std::string();
    if (shown && shown->header().value_or("") == target) {
        // The part is right but another of its views is showing, so a change of view is enough.
        if (currentQuestion_->view != Logic::center()->currentExactView()) {
            main->changeViewOn(currentQuestion_->view);
            return 1;
        }
        return 0;
    }
    if (main->mainView())
        main->mainView()->goToPart(target, false);
    return 1;
}

// Makes the rows for the next question but doesn't show them; resetQuestions adds them to the
// panel.
void MultichoiseQuizView::fillRows()
{
    nextQuestionAnswers_.clear();
    auto candidates = getQuestionsArray();
    const CGFloat P = frame().size.width;
    const CGFloat T = CGRectGetMaxY(questionLabel_->frame()) + 10;
    // Rows share the space between the question label and Pass, less 15 at the bottom and 50 for
    // gaps. With six rows, the label ending at 65 and Pass at 728, T is 75 and E is 98; the last
    // row then ends at 713, 15 above Pass.
    const CGFloat E = (passButton_->frame().origin.y - 15 - T - 50) / kRowsPerQuestion;
    // The right title's place is drawn first; the other rows are filled around it.
    const auto right = static_cast<int>(randomGenerator()() % kRowsPerQuestion);
    auto self = this->self<MultichoiseQuizView>();
    for (int i = 0; i < kRowsPerQuestion; ++i) {
        std::string title;
        if (i == right) {
            title = currentQuestion_ ? currentQuestion_->title : std::string();
        } else if (!candidates.empty()) {
            const auto at = static_cast<size_t>(randomGenerator()() % candidates.size());
            title = candidates[at].title;
            // A used title is taken out so that it can't fill two rows. Once the candidates run
            // out, the remaining wrong rows get an empty title.
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        }
        auto row = alloc<QuizButton>();
        row->initWithFrame(CGRectMake(10, T + (E + 10) * i, P - 20, E), title, i == right ? 1 : 0);
        Utils::normilizeView(*row);
        // An answer counts when the finger goes down, not when it lifts.
        row->button()->addTarget(self, &MultichoiseQuizView::answerButtonPressed, UIControlEventTouchDown);
        nextQuestionAnswers_.push_back(row);
    }
}

// May arrive at any time; showQuestion ignores it when no rows are waiting.
void MultichoiseQuizView::endAnimationRotation(const NSNotification&)
{
    if (!isClosed_)
        showQuestion();
}

void MultichoiseQuizView::changeViewToQuestion()
{
    if (auto main = mainScreen(); main && currentQuestion_ && !isClosed_)
        main->changeViewOn(currentQuestion_->view);
}

// The right part is there, but its view may not be. In that case the view is changed after half a
// second, and the question stays unshown for now.
void MultichoiseQuizView::endAnimationChangePart()
{
    if (isClosed_ || !currentQuestion_)
        return;
    auto main = mainScreen();
    if (main && currentQuestion_->view == Logic::center()->selectedView() && main->inMainView())
        showQuestion();
    else
        performSelector(&MultichoiseQuizView::changeViewToQuestion, 0.5);
}

// Several paths lead here: row fades, delays and the ends of rotations or part changes. The first
// call that gets through takes the waiting rows, so later ones for the same question find the list
// empty and return.
void MultichoiseQuizView::showQuestion()
{
    if (nextQuestionAnswers_.empty() || isClosed_)
        return;
    isNavigatingToQuestion_ = false;
    auto main = mainScreen();
    const auto header = currentQuestion_ && currentQuestion_->part ? currentQuestion_->part->header().value_or("") : std::string();
    // The question belongs to a coloured layer while the plain one is showing. Returning before
    // the rows are taken leaves them waiting for a later call.
    if (main && Store::isColored(header) && main->mainView() && !main->mainView()->isColored()) {
        main->pressColoredOnVTBar();
        return;
    }
    answered_ = false;
    passButton_->setEnabled(false);
    currentQuestionAnswers_ = std::move(nextQuestionAnswers_);
    // A moved-from vector isn't guaranteed to be empty, and the check at the top relies on it
    // being so.
    nextQuestionAnswers_.clear();
    if (main && main->animationView() && main->animationView()->image()) {
        main->setNoSendNotifi(true);
        main->displayMainLayers();
        main->setNoSendNotifi(false);
    }

    auto shared = marker();
    if (main && currentQuestion_) {
        const CGPoint content = currentQuestion_->point ? CGPointMake(currentQuestion_->point->getX(), currentQuestion_->point->getY()) : CGPointZero;
        // This pin is made only to learn where its centre falls; it is not added to any view here.
        auto pin = Pins::center()->makeButtonWithTitle("", content, false);
        const CGPoint centre = pin ? pin->center() : CGPointZero;
        const CGSize size = shared->image() ? shared->image()->size() : CGSizeMake(40, 40);
        // Shown at three quarters of its size: the fallback of 40 gives 30. The centre is set
        // afterwards, because setting the frame would move it.
        shared->setFrame(CGRectMake(0, 0, size.width * 0.75, size.height * 0.75));
        shared->setCenter(CGPointMake(centre.x - 2, centre.y));
        // The marker must be on the picture before aimPictureAtMarker, which does nothing without
        // a superview.
        if (main->mainViewInScrollView())
            main->mainViewInScrollView()->addSubview(shared);
        shared->setAlpha(0);
        shared->setHidden(false);
        aimPictureAtMarker();
    }
    auto self = this->self<MultichoiseQuizView>();
    // The marker fades in first and can be seen for 0.8 seconds before the panel slides in. The
    // clock starts when the slide has ended, so neither wait costs the player time.
    UIView::animateWithDuration(0.1, 0, UIViewAnimationOptionCurveEaseIn, [shared] { shared->setAlpha(1); }, [self](bool) {
        UIView::animateWithDuration(0.3, 0.8, 0, [self] { self->setVisible(true); }, [self](bool) {
            self->questionTime_ = 0;
            self->startTimer();
        });
    });
}

// Rows answer only while the clock runs, so a press during a pause, a move or after an answer does
// nothing.
void MultichoiseQuizView::answerButtonPressed(UIControl* button)
{
    if (isNavigatingToQuestion_ || !quizTimer_ || answered_)
        return;
    // The event brings the control inside a row, not the row, so the row is found by comparing
    // pointers.
    auto pressed = std::find_if(currentQuestionAnswers_.begin(), currentQuestionAnswers_.end(),
        [button](const std::shared_ptr<QuizButton>& row) { return row->button().get() == button; });
    if (pressed == currentQuestionAnswers_.end())
        return;
    answered_ = true;
    stopTimer();
    auto row = *pressed;
    row->setSelected();
    auto sounds = SoundManager::getInstance();
    if (row->isCorrect()) {
        if (isSoundEnabled_)
            sounds->playSound(rightSound_);
        row->setCorrect();
        scorePoints_ += 100;
        // The time left adds up to 100 points, cut to a whole number: a bar at 0.25 gives 75, so
        // the answer earns 175. Without the timer it is 100.
        if (isTimerEnabled_ && timerProgress_)
            scorePoints_ += static_cast<int32_t>((1.0f - timerProgress_->progress()) * 100.0f);
        score_->setText(stringWithFormat(NSLocalizedString("Score: %d"), scorePoints_));
    } else {
        if (isSoundEnabled_)
            sounds->playSound(wrongSound_);
        // After a wrong press the right row is shown as well, so the player sees the answer.
        for (auto& other : currentQuestionAnswers_) {
            if (other->isCorrect())
                other->setCorrect();
        }
    }
    endQuestion(2);
}

// Passing earns nothing, plays no sound and doesn't show the right row, hence the shorter delay.
void MultichoiseQuizView::passButtonDidPress()
{
    if (answered_ || isNavigatingToQuestion_ || !quizTimer_)
        return;
    stopTimer();
    passButton_->setEnabled(false);
    answered_ = true;
    endQuestion(0.5);
}

void MultichoiseQuizView::endQuestion(double delay)
{
    // After the last question the panel stays in, because resetQuestions then leads to the finish
    // page, which is drawn on it.
    if (qNumber_ == kQuestionsPerGame) {
        performSelector(&MultichoiseQuizView::resetQuestions, delay);
        return;
    }
    // The panel, Quit included, stays in place and takes touches until the
    // slide begins: a delayed slide would move its frame away at once and
    // hold its touches for the whole delay.
    performSelector(&MultichoiseQuizView::slideOutAndContinue, delay);
}

void MultichoiseQuizView::slideOutAndContinue()
{
    // The game may have been closed during the delay before this call.
    if (isClosed_)
        return;
    auto self = this->self<MultichoiseQuizView>();
    // The next question is prepared once the panel is out of sight, so its rows change unseen.
    UIView::animateWithDuration(0.3, [self] { self->setVisible(false); },
        [self](bool) { self->performSelector(&MultichoiseQuizView::resetQuestions, 0.1); });
}

// Does nothing unless the marker is on the picture and not hidden, so a press between questions
// has no effect once it has faded.
void MultichoiseQuizView::quitQuizByButton()
{
    auto shared = marker();
    if (shared->isHidden() || !shared->superview())
        return;
    if (auto main = mainScreen())
        main->displayQuiz();
}

void MultichoiseQuizView::touchDown(UIButton* button)
{
    if (!button)
        return;
    button->setBackgroundColor(UIColor::colorWithWhite(32 / 255.0, 0.5));
    button->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
}

void MultichoiseQuizView::touchUp(UIButton* button)
{
    if (!button)
        return;
    button->setBackgroundColor(UIColor::colorWithWhite(57 / 255.0, 0.5));
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
}

// Fades the game's views on the detail view, which the panel's own alpha doesn't reach. The lambda
// copies the pointers, so it doesn't depend on the panel living on.
void MultichoiseQuizView::setAlphaForMC(CGFloat alpha)
{
    auto progress = timerProgress_;
    auto time = timerLabel_;
    auto counter = question_;
    auto points = score_;
    UIView::animateWithDuration(0.3, [=] {
        for (auto* view : { static_cast<UIView*>(progress.get()), static_cast<UIView*>(time.get()), static_cast<UIView*>(counter.get()),
                 static_cast<UIView*>(points.get()) }) {
            if (view)
                view->setAlpha(alpha);
        }
    });
    // Between questions the marker is left alone: newQuestion and showQuestion are handling it
    // then, and showing it here would mark the old pin.
    if (!isNavigatingToQuestion_)
        marker()->setHidden(!(alpha > 0));
}

void MultichoiseQuizView::showFinishPage()
{
    stopTimer();
    setAlphaForMC(0);
    const int32_t best = QuizFinishPage::bestScoreAfterGame(kHighScoresKey, scorePoints_);
    auto page = alloc<QuizFinishPage>();
    page->initWithFrame(CGRectMake(0, 0, frame().size.width, frame().size.height), QuizFinishPage::scoresFor(scorePoints_, best));
    // removeQuiz sets this tag back to 0.
    if (superview())
        superview()->setTag(10);
    page->exit()->addTarget(self<MultichoiseQuizView>(), &MultichoiseQuizView::removeFromFinishPage, UIControlEventTouchUpInside);
    quizFinishPage_ = page;
    marker()->setHidden(true);
    page->setAlpha(0);
    addSubview(page);
    auto self = this->self<MultichoiseQuizView>();
    UIView::animateWithDuration(0.15, [self, page] {
        for (auto& view : self->subviews())
            view->setAlpha(view == page ? 1 : 0);
    }, [self, page](bool) {
        // A copy is walked, since removing views changes the list they come from.
        auto views = self->subviews();
        for (auto& view : views) {
            if (view != page)
                view->removeFromSuperview();
        }
    });
    // Without a superview the marker also makes quitQuizByButton ignore further presses.
    marker()->removeFromSuperview();
}

void MultichoiseQuizView::removeFromFinishPage() { resetQuiz(); }

// Ends the game for good. isClosed_ is set before anything is scheduled, so question steps still
// waiting on a delay or an animation return without acting.
void MultichoiseQuizView::resetQuiz()
{
    stopTimer();
    isClosed_ = true;
    setAlphaForMC(0);
    marker()->removeFromSuperview();
    performSelector(&MultichoiseQuizView::removeQuiz, 0.01);
    if (auto main = mainScreen()) {
        main->resetQuiz();
        // The removal takes about 0.31 seconds, its delay of 0.01 plus a slide of 0.3, so this
        // call at 0.65 comes after the panel has gone.
        main->performSelector(&MainViewController_Pad::displayQuiz, 0.65);
    }
}

// Slides the panel out, then detaches it from the host and its superview. The lambdas hold the
// panel, so it lives to the end of this step even when the host drops its own pointer.
void MultichoiseQuizView::removeQuiz()
{
    auto self = this->self<MultichoiseQuizView>();
    UIView::animateWithDuration(0.3, [self] { setFrameOriginX(*self, -160); }, [self](bool) {
        if (self->quizFinishPage_)
            self->quizFinishPage_->removeFromSuperview();
        if (self->superview())
            self->superview()->setTag(0);
        if (auto host = self->delegate())
            host->setMultiChoiceQuiz(nullptr);
        self->passedQuestionAnswers_.clear();
        self->removeFromSuperview();
    });
}

// Used when the pool was too small: it takes the panel away without closing the game on the main
// screen as resetQuiz does.
void MultichoiseQuizView::reset() { removeQuiz(); }

// Whichever button was pressed, the host takes touches again.
void MultichoiseQuizView::didDismissWithButtonIndex(UIAlertView*, long)
{
    if (auto host = delegate())
        host->setUserInteractionEnabled(true);
}
