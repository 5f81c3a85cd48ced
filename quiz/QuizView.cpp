/*
 * Checks a requested quiz, builds its panel and then passes the main screen's calls on to that
 * panel. A press on Start goes through startQuiz and, after a short delay, prepareQuiz, which
 * turns the switched-on rows into a QuizFields, makes the panel for type_ and ends in addQuiz,
 * which puts it on the main screen's view. The page holds running panels weakly, so each
 * forwarding call copes with a panel that has gone. The pause and slide calls pick the panel by
 * type_, while addQuiz and removeQuiz go by which pointer is alive.
 */
#include "quiz/QuizView.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "kit/controls/LabelSwitcher.h"
#include "panels/MasterLeftView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISwitch.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizHostDragAndDrop.h"

#include <cmath>

namespace {

// Fewer switched-on titles than this cannot fill a game.
constexpr size_t kLeastPinTitles = 15;

std::shared_ptr<MainViewController_Pad> mainScreen() { return MainViewController_Pad::fromStore(); }

// The panels share the left side's colour; before that side was ever made
// there is none, and a panel keeps its own black.
UIColorRef leftSideColour()
{
    // Either step can be nil, and nil here means that addQuiz leaves the panel's colour as it is.
    auto main = mainScreen();
    auto side = main ? main->masterLeftSide() : nullptr;
    return side ? side->backgroundColor() : nullptr;
}

}

// Ends the registration made in initWithFrame.
QuizView::~QuizView()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QuizView::startQuiz()
{
    auto main = mainScreen();
    if (!main || !main->isAllowStartQuiz())
        return;
    // The flag marks a start that is waiting for the main screen, set by the two branches below.
    // Another press in the meantime must not begin a second one.
    if (main->continueStartQuiz())
        return;
    if (!main->isMasterLayer()) {
        main->setContinueStartQuiz(true);
        main->exitFromMergedState();
        return;
    }
    if (main->stopPlayMovie()) {
        main->setContinueStartQuiz(true);
        return;
    }
    auto indicator = alloc<UIActivityIndicatorView>();
    indicator->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleWhite);
    indicator->setTransform(CGAffineTransformMakeScale(0.8, 0.8));
    indicator->setCenter(CGPointMake(68, std::floor(startButton_->frame().size.height / 2)));
    startButton_->addSubview(indicator);
    indicator->startAnimating();
    // The short delay gives the run loop a turn to draw the spinner before prepareQuiz keeps the
    // main thread busy.
    performSelector(&QuizView::prepareQuiz, indicator.get(), 0.05);
}

// Enters the sub-parts of `part` into the areas of `fields` under their headers. Without areas in
// the content it goes down the whole tree, and a part with no "parts" node ends the descent.
void QuizView::addPartEntries(const std::shared_ptr<XMLNode>& part, QuizFields& fields) const
{
    if (MainManager::center()->hasArea()) {
        // Every area row adds the same parts: the siblings of the part on screen.
        auto current = MainManager::center()->currentPart();
        auto parent = current ? current->parent() : nullptr;
        if (!parent)
            return;
        for (auto& child : parent->children())
            fields.setArea(child->header().value_or(""), { "", child });
        return;
    }
    auto parts = part ? part->findChild("parts") : nullptr;
    if (!parts)
        return;
    for (auto& child : parts->children()) {
        // Depth first: what lies below a child is entered before the child itself.
        addPartEntries(child, fields);
        fields.setArea(child->header().value_or(""), { "", child });
    }
}

// Everything is gathered in a local QuizFields and reaches fields_ only after the checks, so a
// refused start leaves the previous hand-over as it was. Each way out after the page's checks also
// takes the spinner off the Start button.
void QuizView::prepareQuiz(UIActivityIndicatorView* indicator)
{
    QuizFields fields;
    bool anyArea = false;
    for (auto& row : areaRows()) {
        if (!row->switcher()->isOn())
            continue;
        anyArea = true;
        const auto& text = row->name();
        QuizFields::AreaValue value;
        // There is no early exit, so the last stored entry of that name wins. With no match the
        // value stays empty and is still entered under the row's name.
        for (auto& [key, stored] : areas_) {
            if (key == text)
                value = stored;
        }
        addPartEntries(value.part, fields);
        fields.setArea(text, value);
    }
    for (auto& row : systemRows()) {
        if (row->switcher()->isOn())
            fields.flags.push_back(row->name());
    }
    if (!anyArea || fields.flags.empty()) {
        showAlert("Please choose one or more\nsystems and areas", kSetupAlertTag);
        removeIndicator(indicator);
        return;
    }
    // Each table maps pin titles to on or off; a value that is no dictionary is passed over.
    for (auto& [system, table] : Store::instance()->dictFlags()) {
        if (auto* titles = table.asDictionary()) {
            for (auto& [title, on] : *titles) {
                if (on.boolValue())
                    fields.pins.push_back(title);
            }
        }
    }
    // 14 titles are refused, 15 are enough.
    if (fields.pins.size() < kLeastPinTitles) {
        showAlert("Please go to Settings and select pins for this system.", kSetupAlertTag);
        removeIndicator(indicator);
        return;
    }

    auto main = mainScreen();
    main->setInQuiz(1);
    setUserInteractionEnabled(true);
    // Moved before the panel is made, because the panel works on this very object by reference and
    // the local one ends with this call.
    fields_ = std::move(fields);
    // Both are cleared because addQuiz tries the drag-and-drop pointer first and would otherwise
    // take up a panel from an earlier start.
    multiPinQuiz_.reset();
    multiChoiceQuiz_.reset();
    const CGRect screen = main->view()->frame();
    // Half the screen wide and just outside its left edge: on a screen 1024 points wide the panel
    // is 512 wide and starts at -512. Sliding it in means moving x to 0.
    const CGRect frame = CGRectMake(-screen.size.width / 2, 0, screen.size.width / 2, screen.size.height);
    const bool timer = timerSwitch_->isOn();
    if (type_ == QuizTypeMultichoice) {
        auto quiz = MultichoiseQuizView::make(frame, timer, fields_, self<QuizView>());
        removeIndicator(indicator);
        if (!quiz)
            return;
        quiz->setDelegate(self<QuizView>());
        multiChoiceQuiz_ = quiz;
        madePanel_ = quiz;
    } else {
        auto quiz = QuizHostDragAndDrop::makeQuiz(frame, timer, fields_);
        removeIndicator(indicator);
        if (!quiz) {
            showAlert("Selected systems have not enough pins to start drag and drop quiz.", 0);
            return;
        }
        QuizHostDragAndDrop::setDelegate(quiz, self<QuizView>());
        multiPinQuiz_ = quiz;
        // multiPinQuiz_ is weak, so this is the pointer that keeps the panel alive once `quiz`
        // goes out of scope.
        madePanel_ = QuizHostDragAndDrop::viewOf(quiz);
    }
    addQuiz();
}

void QuizView::addQuiz()
{
    auto main = mainScreen();
    // Taking the pointer empties madePanel_, so a second call without a new panel returns here.
    auto panel = std::move(madePanel_);
    if (!main || !panel)
        return;
    if (auto quiz = multiPinQuiz()) {
        QuizHostDragAndDrop::setIsSoundEnabled(quiz, soundSwitch_->isOn());
        main->view()->addSubview(panel);
        main->dismissPopoverAnimated(true);
        main->hideMenu();
        if (main->menu())
            main->menu()->setHidden(true);
        QuizHostDragAndDrop::showButtons(quiz);
    } else if (auto quiz = multiChoiceQuiz()) {
        if (auto colour = leftSideColour())
            quiz->setBackgroundColor(colour);
        quiz->setIsSoundEnabled(soundSwitch_->isOn());
        quiz->setUserInteractionEnabled(true);
        main->view()->addSubview(panel);
        main->dismissPopoverAnimated(true);
        main->hideMenu();
        if (main->menu())
            main->menu()->setHidden(true);
    }
    // Lifts the block that touchDown puts on the main view, so the new panel can be used.
    main->view()->setUserInteractionEnabled(true);
}

void QuizView::removeQuiz()
{
    setUserInteractionEnabled(false);
    setTag(0);
    if (auto quiz = multiPinQuiz()) {
        QuizHostDragAndDrop::tearDown(quiz);
        return;
    }
    auto quiz = multiChoiceQuiz();
    if (!quiz)
        return;
    quiz->setIsClosed(true);
    quiz->stopTimer();
    // The blocks hold the panel strongly, which keeps it alive until the slide has ended and it
    // has left its superview.
    UIView::animateWithDuration(
        0.3, [quiz] { setFrameOriginX(*quiz, -quiz->frame().size.width); },
        [quiz](bool) { UIView::animateWithDuration(0.1, [quiz] { quiz->removeFromSuperview(); }); });
}

void QuizView::stopTimerWhenQuit()
{
    if (type_ == QuizTypeDragAndDrop) {
        QuizHostDragAndDrop::pauseForQuit(multiPinQuiz(), true);
    } else if (auto quiz = multiChoiceQuiz()) {
        quiz->setIsPausedWhenQuit(true);
        quiz->stopTimer();
    }
}

// The counterpart of stopTimerWhenQuit: the pause flag is lowered first, then the timer runs
// again.
void QuizView::startTimerWhenQuit()
{
    if (type_ == QuizTypeDragAndDrop) {
        QuizHostDragAndDrop::pauseForQuit(multiPinQuiz(), false);
    } else if (auto quiz = multiChoiceQuiz()) {
        quiz->setIsPausedWhenQuit(false);
        quiz->startTimer();
    }
}

void QuizView::endAnimationChangePart()
{
    if (type_ == QuizTypeDragAndDrop) {
        // May pass nil here, as the helper checks for it.
        QuizHostDragAndDrop::endAnimationChangePart(multiPinQuiz());
    } else if (auto quiz = multiChoiceQuiz(); quiz && quiz->superview()) {
        quiz->endAnimationChangePart();
    }
}

// Slides the panel to x 0 or out by its own width. The conditions hold in both directions: a panel
// that may not slide now stays where it is, whether it was to be shown or hidden.
void QuizView::setQuizVisible(bool visible)
{
    std::shared_ptr<UIView> panel;
    if (type_ == QuizTypeDragAndDrop) {
        auto quiz = multiPinQuiz();
        if (!quiz || !QuizHostDragAndDrop::maySlide(quiz))
            return;
        panel = QuizHostDragAndDrop::viewOf(quiz);
    } else {
        auto quiz = multiChoiceQuiz();
        if (!quiz || quiz->isNavigatingToQuestion())
            return;
        panel = quiz;
    }
    if (!panel)
        return;
    // Beginning from the current state lets an opposite call turn the panel round in mid-slide
    // without a jump.
    UIView::animateWithDuration(0.3, 0, UIViewAnimationOptionAllowUserInteraction | UIViewAnimationOptionBeginFromCurrentState,
        [panel, visible] { setFrameOriginX(*panel, visible ? 0 : -panel->frame().size.width); }, nullptr);
}

// Only an alert tagged kSetupAlertTag gets the page as its delegate, so closing one with another
// tag does not end quiz mode.
void QuizView::showAlert(const std::string& message, long tag)
{
    std::shared_ptr<UIAlertViewDelegate> delegate = self<QuizView>();
    auto alert = alloc<UIAlertView>();
    alert->initWithTitle(NSLocalizedString("Quiz"), NSLocalizedString(message), tag == kSetupAlertTag ? delegate : nullptr,
        NSLocalizedString("OK"));
    alert->setTag(tag);
    alert->show();
}

void QuizView::didDismissWithButtonIndex(UIAlertView* alert, long)
{
    if (alert && alert->tag() == kSetupAlertTag) {
        if (auto main = mainScreen())
            main->resetQuiz();
    }
}

void QuizView::removeIndicator(UIActivityIndicatorView* indicator)
{
    if (indicator) {
        indicator->stopAnimating();
        indicator->removeFromSuperview();
    }
}
