// The drag-and-drop quiz's panel and its question cycle: construction, the
// frame setter that carries the bubbles, arrival at each question, the
// question timer, Pass and Quit, the end of the quiz and its teardown.

#include "quiz/MultiPinQuiz.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "panels/MasterLeftView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "quiz/MultiPinQuizButton.h"
#include "quiz/QuizFields.h"
#include "quiz/QuizFinishPage.h"
#include "quiz/QuizLabel.h"
#include "quiz/QuizPicture.h"
#include "quiz/QuizView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kHighScoresKey = "kDragNDropQuizHighScoresKey";
// Cut from a part name before it is compared with the header of the part on screen, so "Skull - IO
// Map" is looked up as "Skull". A name without the suffix stays whole, since substr up to npos
// keeps everything.
constexpr const char* kIOMapSuffix = " - IO Map";

} // namespace

// Looked up afresh at each use instead of being stored, so the quiz holds no link to the main
// screen. The result can be null, and callers test it before using it.
std::shared_ptr<MainViewController_Pad> MultiPinQuiz::mainScreen() const
{
    return MainViewController_Pad::fromStore();
}

// Sets the starting state, draws the questions, lays out the first one, builds the panel and only
// then asks the main screen to move to the question's part. Nothing is shown as a question yet:
// the bubbles stay transparent until showButtons, and the clock waits for an arrival handler to
// schedule nextQuestion.
bool MultiPinQuiz::initWithFrame(CGRect frame, bool timer, QuizFields& fields)
{
    UIView::initWithFrame(frame);
    qNumber_ = 1;
    buttonWith_ = 138;
    buttonHeigth_ = 56;
    isTimerEnabled_ = timer;
    isBlocked_ = true;
    isScipped_ = isClosed_ = inFinish_ = isPaused_ = false;
    auto main = mainScreen();

    auto underlay = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 160, frame.size.height));
    underlay->setBackgroundColor(UIColor::blackColor());
    addSubview(underlay);
    setBackgroundColor(UIColor::darkGrayColor());
    // Made only for a timed quiz. Later code takes a null timerProgress_ to mean there is no bar,
    // so it must stay unset otherwise.
    if (timer)
        timerProgress_ = alloc_init<UIProgressView>(&UIProgressView::initWithProgressViewStyle, UIProgressViewStyleDefault);

    NSNotificationCenter::defaultCenter().addObserver(self<MultiPinQuiz>(), &MultiPinQuiz::endAnimationRotation, "didEndAnimationRotation");
    // The fields are borrowed for the draw alone. The pointer is cleared right after
    // generateQuestionsQueue, so the quiz never keeps a reference to an object its caller may
    // destroy.
    fields_ = &fields;
    if (main && main->masterLeftSide())
        setBackgroundColor(main->masterLeftSide()->backgroundColor());
    setUserInteractionEnabled(true);

    const bool drawn = generateQuestionsQueue();
    fields_ = nullptr;
    // The panel's labels do not exist yet, so cleanUp has at most the progress bar to drop.
    // resetQuiz then marks the quiz closed, slides it away and calls onResetQuizMode, which is why
    // the callbacks have to be set before initialisation.
    if (!drawn) {
        cleanUp();
        resetQuiz();
        return false;
    }
    // Question 1 is laid out here and not in makeQuestion, which returns early while qNumber_ is
    // below 2.
    generateButtonsUnmirrored();
    for (auto& bubble : buttons_)
        bubble->setAlpha(0);
    makePanelContent();
    testTime_ = 0;
    isTransferOver_ = false;
    navigateToCurrentQuestion(true);
    if (main)
        main->setInMultiPinQuiz(true);
    return true;
}

// Stacks the title, the instruction and the bubble area from the top down, each placed from the
// measured height of the text above it, so longer translations push the area down. The bar and the
// three status labels go into the detail view, not the panel, so taking the panel away does not
// remove them; cleanUp does.
void MultiPinQuiz::makePanelContent()
{
    auto main = mainScreen();
    auto detail = main ? main->rightDetailView() : nullptr;
    const CGFloat w = frame().size.width;
    const CGFloat h = frame().size.height;
    if (timerProgress_ && detail) {
        const CGFloat dh = detail->frame().size.height;
        // The bar is laid out flat, then turned a quarter, so its length runs down the screen; the
        // frame has to be set before the transform. With dh = 700 it is 600 long and centred at
        // 385, so it spans 85 to 685: always 85 from the top and 15 from the bottom. The 0.8 thins
        // it without changing its length.
        timerProgress_->setFrame(CGRectMake(0, 0, dh - 100, 15));
        timerProgress_->setTransform(CGAffineTransformScale(CGAffineTransformMakeRotation(M_PI / 2), 1, 0.8));
        timerProgress_->setCenter(CGPointMake(15, dh / 2 + 35));
        detail->addSubview(timerProgress_);
    }
    auto title = NSLocalizedString("Drag and Drop");
    auto titleFont = UIFont::boldSystemFontOfSize(16);
    CGFloat titleHeight = sizeWithFont(title, titleFont, w, NSLineBreakByTruncatingTail).height;
    quizLabel_ = makeQuizLabel(CGRectMake(0, 5, w, titleHeight), title, titleFont, NSTextAlignmentCenter);
    addSubview(quizLabel_);

    auto instruction = NSLocalizedString("Please drag the bubble to appropriate pin:");
    auto font = UIFont::systemFontOfSize(12);
    CGFloat fitted = sizeWithFont(instruction, font, CGSizeMake(w - 10, 10000), NSLineBreakByWordWrapping).height;
    questionLabel_ = makeQuizLabel(CGRectMake(5, 5 + titleHeight + 5, w - 10, fitted), instruction, font, NSTextAlignmentCenter);
    questionLabel_->setNumberOfLines(4);
    questionLabel_->setLineBreakMode(NSLineBreakByWordWrapping);
    addSubview(questionLabel_);

    const CGFloat backTop = questionLabel_->frame().origin.y + fitted + 10;
    // The area ends 52 above the bottom of the screen geometry's view height. The buttons start at
    // h - 40, so when the panel has that same height a gap of 12 is left between them.
    back_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(5, backTop, w - 10, screenGeometry.viewHeight - backTop - 52));
    back_->setBackgroundColor(UIColor::colorWithWhite(20.0 / 255, 1));
    back_->layer()->setCornerRadius(5);
    back_->layer()->setBorderWidth(1);
    back_->layer()->setBorderColor(UIColor::colorWithWhite(95.0 / 255, 1)->CGColor());
    addSubview(back_);

    auto makeButton = [&](const std::string& key, CGFloat centreX, void (MultiPinQuiz::*action)()) {
        auto button = UIButton::buttonWithType<UIButton>(UIButtonTypeCustom);
        button->setFrame(CGRectMake(0, h - 40, 70, 25));
        button->setCenter(CGPointMake(centreX, button->center().y));
        button->setTitle(NSLocalizedString(key), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(12));
        button->setBackgroundColor(UIColor::colorWithWhite(57.0 / 255, 0.5));
        button->layer()->setCornerRadius(6);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(UIColor::grayColor()->CGColor());
        auto me = self<MultiPinQuiz>();
        button->addTarget(me, &MultiPinQuiz::touchDown, UIControlEventTouchDown);
        // Dragging off the button counts as a release too, so the look and the main view's touches
        // are restored even when the finger is lifted elsewhere. The action itself is tied only to
        // a release inside.
        button->addTarget(me, &MultiPinQuiz::touchUp, UIControlEventTouchUpInside | UIControlEventTouchDragExit | UIControlEventTouchCancel);
        button->addTarget(me, action, UIControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    // Truncating keeps the centres on whole points. In a panel 160 wide they are 120 and 40, so
    // the 70-wide buttons cover 85 to 155 and 5 to 75 without touching.
    passButton_ = makeButton("Pass", std::trunc(w * 0.75), &MultiPinQuiz::skipQuestion);
    quitButton_ = makeButton("Quit", std::trunc(w * 0.25), &MultiPinQuiz::quit);

    auto italic = UIFont::italicSystemFontOfSize(12);
    question_ = makeQuizLabel(CGRectMake(5, 40, 100, 21), stringWithFormat(NSLocalizedString("%d of %d"), qNumber_, kQuestionCount), italic, NSTextAlignmentLeft);
    timerLabel_ = makeQuizLabel(CGRectMake(75, 40, 150, 21), NSLocalizedString("Time: 0:00"), italic, NSTextAlignmentCenter);
    score_ = makeQuizLabel(CGRectMake(110, 40, 200, 21), NSLocalizedString("Score: 0"), italic, NSTextAlignmentRight);
    if (detail) {
        detail->addSubview(question_);
        detail->addSubview(timerLabel_);
        detail->addSubview(score_);
    }
}

// Besides dimming the button, this turns off touches for the whole main view while the button is
// held. touchUp must follow on every way out, or the screen stays unresponsive.
void MultiPinQuiz::touchDown(UIButton* button)
{
    if (!button)
        return;
    button->setBackgroundColor(UIColor::colorWithWhite(32.0 / 255, 0.5));
    button->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
    button->setTitleColor(UIColor::grayColor(), UIControlStateHighlighted);
    if (auto main = mainScreen())
        main->view()->setUserInteractionEnabled(false);
}

void MultiPinQuiz::touchUp(UIButton* button)
{
    if (!button)
        return;
    button->setBackgroundColor(UIColor::colorWithWhite(57.0 / 255, 0.5));
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateHighlighted);
    if (auto main = mainScreen())
        main->view()->setUserInteractionEnabled(true);
}

MultiPinQuiz::~MultiPinQuiz()
{
    if (quizTimer_)
        quizTimer_->invalidate();
    if (suckTimer_)
        suckTimer_->invalidate();
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The panel's right edge sets where the detail view begins, so moving the panel moves the picture
// as well. Each bubble is then carried according to its state. With the panel at 0 and back_ at 5
// the column is 15; once cleanUp has dropped back_ it falls to 10.
void MultiPinQuiz::setFrame(CGRect newFrame)
{
    UIView::setFrame(newFrame);
    const CGFloat detailShift = setDetailViewX(newFrame.origin.x + newFrame.size.width);
    const CGFloat column = newFrame.origin.x + (back_ ? back_->frame().origin.x : 0) + 10;
    for (auto& bubble : buttons_) {
        if (bubble->isDragging()) {
            // A bubble under the finger keeps its place; only the home it would return to moves,
            // so the drag is not disturbed.
            CGRect home = bubble->startFrame();
            home.origin.x = column;
            bubble->setStartFrame(home);
        } else if (!bubble->isSet()) {
            CGRect f = bubble->frame();
            f.origin.x = column;
            bubble->setFrame(f);
            bubble->setStartFrame(f);
        } else {
            // A placed bubble lies over a target in the detail view, so it moves by the detail
            // view's shift and not to the column. Its home is left alone.
            CGRect f = bubble->frame();
            f.origin.x += detailShift;
            bubble->setFrame(f);
        }
    }
}

// setFrame already puts the detail view at the panel's right edge; the second call then forces
// detailX. For a panel 160 wide, the pairs used here (0 with 160, -160 with 0) agree and the
// second call changes nothing. Placed bubbles follow only the first shift, so detailX should stay
// equal to panelX plus the width.
void MultiPinQuiz::slidePanelTo(CGFloat panelX, CGFloat detailX)
{
    CGRect f = frame();
    f.origin.x = panelX;
    setFrame(f);
    setDetailViewX(detailX);
}

// Answers the distance moved, for example -160 when going from 160 to 0, and 0 when there is no
// detail view or no change, so setFrame can add the result without testing it.
CGFloat MultiPinQuiz::setDetailViewX(CGFloat x)
{
    auto main = mainScreen();
    if (!main || !main->rightDetailView())
        return 0;
    CGRect d = main->rightDetailView()->frame();
    const CGFloat shift = x - d.origin.x;
    if (shift == 0)
        return 0;
    d.origin.x = x;
    main->rightDetailView()->setFrame(d);
    // The markers live in the picture and the targets in the detail view;
    // the picture is the detail view's sibling here, so it is carried along
    // or every target would part from its pin.
    QuizPicture::moveBy(*main, shift);
    return shift;
}

void MultiPinQuiz::showButtons()
{
    // The animation holds its own copy of the list, so the bubbles being faded in stay alive even
    // if buttons_ is refilled meanwhile.
    auto bubbles = buttons_;
    UIView::animateWithDuration(0.5, [bubbles] {
        for (auto& bubble : bubbles)
            bubble->setAlpha(1);
    });
}

// Takes one step towards the question: change the part if the header differs, else switch to the
// coloured display for an IO map, else turn to the view. When one step is not enough,
// endAnimationChangePart takes the next on arrival. A missing part or header reads as an empty
// string and so leads to a part change.
void MultiPinQuiz::navigateToCurrentQuestion(bool atConstruction)
{
    auto main = mainScreen();
    if (!main || !currentQuestion_)
        return;
    std::string target = currentQuestion_->part;
    const bool ioMap = Store::isIOMap(target);
    if (ioMap) {
        auto cut = target.find(kIOMapSuffix);
        target = target.substr(0, cut);
    }
    auto manager = MainManager::center();
    auto picture = main->mainView();
    std::shared_ptr<XMLNode> shown = (!atConstruction && picture && picture->isColored()) ? manager->coloredPart() : manager->currentPart();
    std::string shownHeader = shown && shown->getHeader() ? *shown->getHeader() : std::string();
    if (shownHeader != target) {
        if (picture)
            picture->goToPart(target, false);
    } else if (ioMap && picture && !picture->isColored()) {
        main->pressColoredOnVTBar();
    } else {
        main->changeViewOn(currentQuestion_->view);
    }
}

// Handles the end of a turn. Closed is tested before finished, because a quiz left from its
// results page has both flags set and has to be removed, not merely released.
void MultiPinQuiz::endAnimationRotation(const NSNotification&)
{
    auto main = mainScreen();
    if (isClosed_) {
        if (auto host = delegate())
            host->setUserInteractionEnabled(true);
        if (main)
            main->setInMultiPinQuiz(false);
        removeFromSuperview();
        return;
    }
    if (inFinish_) {
        if (superview())
            superview()->setUserInteractionEnabled(true);
        if (main)
            main->setInMultiPinQuiz(false);
        return;
    }
    if (main && main->inQuiz()) {
        // The question appears half a second after arrival and input is unblocked with the same
        // delay, while isTransferOver_ is set at once; that flag is what lets Quit work and the
        // time bar advance.
        performSelector(&MultiPinQuiz::nextQuestion, 0.5);
        performSelector(&MultiPinQuiz::isBlockedReset, 0.5);
        isTransferOver_ = true;
    }
}

// May run several times for one question. Each pass makes at most one correction, first to the
// coloured display and then to the view, and returns to wait for the next arrival; the question
// starts only when everything matches.
void MultiPinQuiz::endAnimationChangePart()
{
    auto main = mainScreen();
    if (!main || !currentQuestion_)
        return;
    auto picture = main->mainView();
    const bool coloured = picture && picture->isColored();
    const std::string& part = currentQuestion_->part;
    if (Store::isIOMap(part) && !coloured) {
        main->pressColoredOnVTBar();
        return;
    }
    if (Store::isColored(part) && !coloured) {
        // The coloured display shows the question's own layer, not the one
        // the tool menu would pick; the arrival follows.
        main->setNeedPart(MainManager::center()->getPartWithName(part, nullptr));
        main->pressColoredOnVTBar();
        return;
    }
    auto logic = Logic::center();
    if (isClosed_) {
        // At the front view the quiz can leave at once. Otherwise it asks for a turn and stays in
        // place, and the closed branch of endAnimationRotation does the removal.
        if (logic->selectedView() == "Anterior") {
            if (auto host = delegate())
                host->setUserInteractionEnabled(true);
            main->setInMultiPinQuiz(false);
            removeFromSuperview();
        } else {
            auto toFront = [] { Logic::center()->goToView(0); };
            NSTimer::scheduledTimerWithTimeInterval(0.3, false, [toFront](NSTimer&) { toFront(); });
        }
        return;
    }
    if (inFinish_) {
        NSTimer::scheduledTimerWithTimeInterval(0.3, false, [](NSTimer&) { Logic::center()->goToView(0); });
        return;
    }
    if (currentQuestion_->view == logic->selectedView() && main->inMainView()) {
        performSelector(&MultiPinQuiz::nextQuestion, 0.5);
        performSelector(&MultiPinQuiz::isBlockedReset, 0.5);
        isTransferOver_ = true;
    } else {
        // The timer gets a weak main screen and a copy of the view name, so it depends on neither
        // the quiz nor currentQuestion_ still being there when it fires.
        auto weakMain = std::weak_ptr<MainViewController_Pad>(main);
        auto view = currentQuestion_->view;
        NSTimer::scheduledTimerWithTimeInterval(0.5, false, [weakMain, view](NSTimer&) {
            if (auto m = weakMain.lock())
                m->changeViewOn(view);
        });
    }
}

// Runs after a delay, so the quiz may have closed in between; the test keeps a closed quiz from
// putting up pins again. The clock starts 0.28 s after posting, and startTimer still refuses if
// the pins are not ready.
void MultiPinQuiz::nextQuestion()
{
    if (isClosed_)
        return;
    postGenerated();
    performSelector(&MultiPinQuiz::startTimer, 0.28);
}

void MultiPinQuiz::makeQuestion()
{
    if (isClosed_)
        return;
    isBlocked_ = true;
    needMakeQuestion_ = isAnswered_ = needPlaceBubbles_ = false;
    suckIndex_ = 0;
    auto main = mainScreen();
    // With twelve questions this is reached at qNumber_ 13. The panel is brought back to its open
    // position before the results page replaces its contents.
    if (qNumber_ > kQuestionCount) {
        auto weak = weakSelf<MultiPinQuiz>();
        UIView::animateWithDuration(0.3, 0.2, 0,
            [weak] {
                auto quiz = weak.lock();
                if (!quiz)
                    return;
                quiz->slidePanelTo(0, 160);
                // Has to come after slidePanelTo, whose setFrame resets the homes of unplaced
                // bubbles to the column. At -305 the homes lie off the left edge, so a bubble sent
                // home leaves the screen.
                for (auto& bubble : quiz->buttons_) {
                    CGRect home = bubble->startFrame();
                    home.origin.x = -305;
                    bubble->setStartFrame(home);
                }
            },
            [weak](bool) {
                if (auto quiz = weak.lock())
                    quiz->showFinishPage();
            });
        return;
    }
    if (qNumber_ < 2)
        return;
    if (main && main->rightDetailView()) {
        // viewWithTag finds one view at a time, so the search repeats until none is left; removing
        // each target is what ends the loop.
        while (auto* target = main->rightDetailView()->viewWithTag(kDragDropTargetTag))
            target->removeFromSuperview();
    }
    generateButtonsUnmirrored();
    if (question_)
        question_->setText(stringWithFormat(NSLocalizedString("%d of %d"), qNumber_, kQuestionCount));
    if (timerProgress_)
        timerProgress_->setProgress(0);
    // Cleared before navigating, because the arrival handlers set it again. Until then Quit is
    // ignored and the time bar stands still.
    isTransferOver_ = false;
    navigateToCurrentQuestion(false);
}

// Does nothing while a timer exists, so repeated calls cannot make the clock run at double speed.
// The other flags stop a delayed call from nextQuestion from starting the clock during a pause or
// on the results page.
void MultiPinQuiz::startTimer()
{
    if (isPaused_ || isPausedWhenReset_ || isPausedWhenQuit_ || quizTimer_ || inFinish_ || !isPinsReady_)
        return;
    quizTimer_ = NSTimer::scheduledTimerWithTimeInterval(0.1, self<MultiPinQuiz>(), &MultiPinQuiz::timerTick, true);
}

void MultiPinQuiz::stopTimer()
{
    if (quizTimer_)
        quizTimer_->invalidate();
    quizTimer_.reset();
}

// Runs every 0.1 s. A pause or an open help view skips the tick entirely, so neither the clock nor
// the bar moves. An answered question stops the timer, yet this last tick is still counted.
void MultiPinQuiz::timerTick()
{
    auto main = mainScreen();
    if (isPaused_ || (main && main->helpView()))
        return;
    if (isClosed_) {
        stopTimer();
        return;
    }
    if (isAnswered_)
        stopTimer();
    testTime_ += 0.1f;
    // The total runs over the whole quiz, as makeQuestion resets only the bar. 75.3 s gives 75 /
    // 60 = 1 and 75 % 60 = 15, shown as 1:15.
    const int seconds = static_cast<int>(std::trunc(testTime_));
    if (timerLabel_)
        timerLabel_->setText(stringWithFormat(NSLocalizedString("Time:%2d:%02D"), seconds / 60, seconds % 60));
    if (!isTimerEnabled_ || !timerProgress_ || !isTransferOver_)
        return;
    // 300 steps of 0.1 s give about 30 s per question. The exact comparison with 1 works because
    // UIProgressView clamps its progress there, so rounding can only cost an extra tick.
    timerProgress_->setProgress(timerProgress_->progress() + 1.0f / 300.0f);
    if (timerProgress_->progress() != 1.0f)
        return;
    stopTimer();
    isBlocked_ = true;
    // Time ran out in mid-drag: the bubble is released from the finger and sent home before the
    // answer is judged, so it does not count as dropped where it happened to be.
    if (auto dragged = actualButton_.lock()) {
        dragged->setIsManual(false);
        dragged->setIsDragging(false);
        dragged->returnToOriginal();
        actualButton_.reset();
    }
    if (isAnswered_) {
        stopTimer();
        suckTimerStart();
    } else {
        performSelector(&MultiPinQuiz::quizButtonsSet, 0.2);
    }
}

// Ignored while input is blocked or a bubble is held. Blocking first makes a second press
// harmless; the question is then settled through quizButtonsSet, as when time runs out.
void MultiPinQuiz::skipQuestion()
{
    if (isBlocked_ || buttonActive_)
        return;
    isBlocked_ = true;
    isScipped_ = true;
    stopTimer();
    quizButtonsSet();
}

// Does not close the quiz itself but hands over to the main screen. It is refused during a drag
// and until the picture has arrived at the question.
void MultiPinQuiz::quit()
{
    if (buttonActive_ || !isTransferOver_)
        return;
    if (auto main = mainScreen())
        main->displayQuiz();
}

void MultiPinQuiz::showFinishPage()
{
    // makeQuestion arrives here with isBlocked_ still set, so a blocked quiz is let through only
    // at the number just past the last question, 13.
    if (isBlocked_ && qNumber_ != kQuestionCount + 1)
        return;
    // Set before the timer is stopped, so a startTimer call still pending is refused.
    inFinish_ = true;
    stopTimer();
    removeAllGenerated();
    if (auto host = delegate())
        host->setAlpha(1);
    auto main = mainScreen();
    if (main && main->mainView())
        main->mainView()->setUserInteractionEnabled(true);

    auto scores = QuizFinishPage::scoresFor(scorePoints_, QuizFinishPage::bestScoreAfterGame(kHighScoresKey, scorePoints_));
    Dictionary texts;
    texts.set("score", Value(scores.score));
    texts.set("hscore", Value(scores.hscore));
    if (makeFinishPage) {
        // The quiz owns the page, so a strong pointer in the page's action could keep both alive
        // for good.
        auto weak = weakSelf<MultiPinQuiz>();
        quizFinishPage_ = makeFinishPage(CGRectMake(0, 0, frame().size.width, frame().size.height), Value(std::move(texts)), [weak] {
            if (auto quiz = weak.lock())
                quiz->removeFromFinishPage();
        });
    }
    if (superview())
        superview()->setTag(10);
    if (quizFinishPage_)
        addSubview(quizFinishPage_);
    cleanUp();
}

void MultiPinQuiz::removeFromFinishPage()
{
    resetQuiz();
    auto weakMain = std::weak_ptr<MainViewController_Pad>(mainScreen());
    // The panel takes 0.3 s to slide out, so the main screen is called at 0.4 s, after the
    // removal. The timer captures only the main screen, as the quiz may be gone by then.
    NSTimer::scheduledTimerWithTimeInterval(0.4, false, [weakMain](NSTimer&) {
        if (auto main = weakMain.lock())
            main->displayQuiz();
    });
}

// isClosed_ is set early because nextQuestion, makeQuestion and the arrival handlers read it:
// calls already scheduled then end without starting another question. Calling cleanUp again is
// harmless, since the first call leaves its members null.
void MultiPinQuiz::resetQuiz()
{
    stopTimer();
    isClosed_ = true;
    cleanUp();
    removeAllGenerated();
    removeQuiz();
    auto main = mainScreen();
    if (main && main->mainView())
        main->mainView()->setUserInteractionEnabled(true);
    performSelector(&MultiPinQuiz::isBlockedReset, 0.2);
    if (onResetQuizMode)
        onResetQuizMode();
}

// Slides the panel out and gives the detail view the full width's origin, then detaches everything
// once the slide ends. onRemoved comes last because the host may let go of the quiz there, and
// nothing may touch its members afterwards.
void MultiPinQuiz::removeQuiz()
{
    auto weak = weakSelf<MultiPinQuiz>();
    UIView::animateWithDuration(0.3, [weak] {
        if (auto quiz = weak.lock())
            quiz->slidePanelTo(-160, 0);
    }, [weak](bool) {
        auto quiz = weak.lock();
        if (!quiz)
            return;
        // Kept alive until the host has let go of it.
        auto keep = quiz;
        if (quiz->quizFinishPage_) {
            quiz->quizFinishPage_->removeFromSuperview();
            quiz->quizFinishPage_.reset();
        }
        if (quiz->superview())
            quiz->superview()->setTag(0);
        quiz->removeFromSuperview();
        if (auto host = quiz->delegate())
            host->setAlpha(1);
        if (quiz->onRemoved)
            quiz->onRemoved();
    });
}

// The views are copied into a list that the animation blocks own, so they survive the fade while
// the members are cleared at once. Other methods therefore see null immediately, and a second call
// finds nothing to do. The results page is not in the list; removeQuiz takes it away.
void MultiPinQuiz::cleanUp()
{
    std::vector<std::shared_ptr<UIView>> items { quizLabel_, questionLabel_, back_, score_, timerLabel_, question_, timerProgress_, passButton_, quitButton_ };
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    UIView::animateWithDuration(0.25, [items] {
        for (auto& item : items)
            item->setAlpha(0);
    }, [items](bool) {
        for (auto& item : items)
            item->removeFromSuperview();
    });
    quizLabel_.reset();
    questionLabel_.reset();
    back_.reset();
    score_.reset();
    timerLabel_.reset();
    question_.reset();
    timerProgress_.reset();
    passButton_.reset();
    quitButton_.reset();
}
