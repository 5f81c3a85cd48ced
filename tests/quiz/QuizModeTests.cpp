// Quiz mode on the main screen: entering it with the set-up page, leaving it
// with the "Quiz" command, and the question before a running quiz is quit.

#include "QuizSession.h"

#include "app/CNInfoBar.h"
#include "app/CNNavigationBar.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionView.h"
#include "kit/controls/UICustomSwitch.h"
#include "panels/CNHintsView.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizButton.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

namespace {

// The main screen as it is outside quiz mode.
void expectNormalScreen(QuizSession& session)
{
    // This is checked after leaving by the command as well as after quitting a quiz, so it covers
    // what either way has to undo. The hint switch's on state is not looked at here, because it
    // depends on what the user had chosen; the caller compares that.
    auto main = session.controller();
    EXPECT_EQ(main->inQuiz(), 0);
    EXPECT_FALSE(main->quizView());
    EXPECT_FALSE(main->popoverView());
    // Quiz mode dims the bar to 0.7 and stops its touches. Both have to be undone, since a bar at
    // full alpha could still be deaf.
    EXPECT_TRUE(main->cNavigationBar()->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(main->cNavigationBar()->alpha(), 1);
    EXPECT_FALSE(main->menu()->isHidden());
    EXPECT_DOUBLE_EQ(main->menu()->alpha(), 1);
    EXPECT_DOUBLE_EQ(main->hintSwitcher()->alpha(), 1);
    EXPECT_DOUBLE_EQ(main->infoBar()->alpha(), 1);
    EXPECT_TRUE(main->infoBar()->isUserInteractionEnabled());
    EXPECT_TRUE(main->view()->isUserInteractionEnabled());
    // While a multiple-choice panel runs, this view is shifted right by the panel's width. Zero
    // shows that the shift was taken back.
    EXPECT_DOUBLE_EQ(main->rightDetailView()->frame().origin.x, 0);
    EXPECT_DOUBLE_EQ(main->mainView()->frame().origin.x, 0) << "the picture is back in its place";
    EXPECT_DOUBLE_EQ(main->scrollViewForMain()->frame().origin.x, 0);
    // The frames above could be right for a moment in the middle of a movement, so the session has
    // to be idle too.
    EXPECT_TRUE(session.idle());
}

// Looks the menu item up by its localized title, hands it to the main screen as a selection and
// lets a second pass. The assertion ends this helper but not the test that called it, so callers
// check the outcome themselves.
void chooseCommand(QuizSession& session, const std::string& title)
{
    auto main = session.controller();
    auto item = main->menu()->itemNamed(NSLocalizedString(title));
    ASSERT_TRUE(item);
    // The selection method is called directly, so no touch has to land on the item.
    main->rollMenuDidSelectItem(main->menu().get(), item.get());
    session.advance(1);
}

// The same command goes both ways: it opens the set-up page from the normal screen, and chosen
// again with no quiz running it closes it.
void chooseQuizCommand(QuizSession& session) { chooseCommand(session, "Quiz"); }

} // namespace

// Runs with the hints on and off, because quiz mode forces the switch off in both cases and has to
// put back whichever state it found.
TEST(QuizMode, TheQuizCommandOpensTheSetUpAndClosesItAgain)
{
    struct Case {
        const char* name;
        bool hintsVisible;
    };
    for (const auto& c : { Case { "hints shown", true }, Case { "hints hidden", false } }) {
        SCOPED_TRACE(c.name);
        QuizSession session("main");
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        // The switch is set and then passed to showHintView by hand as its sender. Both happen
        // before quiz mode begins, so that it has a settled state to restore.
        main->hintSwitcher()->setOn(c.hintsVisible);
        main->showHintView(main->hintSwitcher().get());
        session.advance(1);
        main->scrollViewForMain()->setZoomScale(2);
        session.advance(0.5);
        // Without this check the later expectation of zoom 1 would also pass if the zoom had never
        // reached 2.
        ASSERT_DOUBLE_EQ(main->scrollViewForMain()->zoomScale(), 2);
        // Read back from the switch just before quiz mode, so the final comparison is with what it
        // really held.
        const bool switchWasOn = main->hintSwitcher()->isOn();

        chooseQuizCommand(session);
        ASSERT_TRUE(main->quizView());
        EXPECT_EQ(main->inQuiz(), 1);
        EXPECT_TRUE(main->popoverView());
        EXPECT_DOUBLE_EQ(main->scrollViewForMain()->zoomScale(), 1) << "quiz mode resets the zoom";
        EXPECT_DOUBLE_EQ(main->hintSwitcher()->alpha(), 0);
        // Off in both cases: with hints shown the switch goes from on to off and back on, with
        // hints hidden it stays off throughout.
        EXPECT_FALSE(main->hintSwitcher()->isOn());
        EXPECT_FALSE(main->cNavigationBar()->isUserInteractionEnabled());
        EXPECT_NEAR(main->cNavigationBar()->alpha(), 0.7, 1e-6);
        EXPECT_DOUBLE_EQ(main->infoBar()->alpha(), 0) << "the info bar keeps clear of the quiz picture";
        EXPECT_FALSE(main->infoBar()->isUserInteractionEnabled());

        // With no quiz running the command leaves quiz mode.
        main->setMenuHidden(false);
        chooseQuizCommand(session);
        // Adds to the second inside chooseCommand, so leaving has two seconds before the screen is
        // compared.
        session.advance(1);
        expectNormalScreen(session);
        EXPECT_EQ(main->hintSwitcher()->isOn(), switchWasOn) << "the switch ends where it was";
        // Forcing the switch off must not be stored as the user's choice. In the first case the
        // switch was off during quiz mode, yet "hintsOn" has to read true at the end.
        EXPECT_EQ(NSUserDefaults::standardUserDefaults().boolForKey("hintsOn"), c.hintsVisible);
    }
}

// Follows one question through pause and resume. The Quit tap raises the alert and stops the
// clock, three seconds pass without effect, and button 0, "No", sets the same question going
// again.
TEST(QuizMode, QuittingARunningQuizAsksFirstAndNoResumesIt)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto quiz = session.startMultichoiceQuiz();
    ASSERT_TRUE(quiz);
    ASSERT_TRUE(session.untilQuestionShown());
    auto main = session.controller();
    auto page = main->quizView();
    EXPECT_TRUE(main->menu()->isHidden()) << "the menu stays away while a quiz runs";
    EXPECT_DOUBLE_EQ(main->rightDetailView()->frame().origin.x, quiz->frame().size.width) << "the right-hand view follows the panel";

    session.tapView(*quiz->quitButton());
    auto alert = QuizSession::visibleAlert();
    ASSERT_TRUE(alert);
    // The tag tells this question apart from other alerts the quiz may put up, so a refusal to
    // start could not pass for it.
    EXPECT_EQ(alert->tag(), MainViewController_Pad::kQuitQuizAlertTag);
    EXPECT_EQ(alert->message(), "Are you sure you want\n to quit the quiz?");
    EXPECT_FALSE(quiz->isTimerRunning());
    EXPECT_TRUE(quiz->isPausedWhenQuit());
    EXPECT_FALSE(page->isUserInteractionEnabled());
    // Taken once the clock has stopped. It serves as the fixed value for the three seconds of
    // pause and as the lower bound after resuming.
    const float progress = quiz->timerProgress()->progress();
    session.advance(3);
    EXPECT_FLOAT_EQ(quiz->timerProgress()->progress(), progress) << "the question's time stands still";

    alert->tapButtonAtIndex(0);
    // Half a second lets the clock move on, so that progress ends strictly above the value held
    // during the pause.
    session.advance(0.5);
    EXPECT_TRUE(quiz->isTimerRunning());
    EXPECT_FALSE(quiz->isPausedWhenQuit());
    EXPECT_TRUE(page->isUserInteractionEnabled());
    EXPECT_GT(quiz->timerProgress()->progress(), progress);
    EXPECT_EQ(main->inQuiz(), 1);
}

// An answered question has its clock stopped and its move to the next one already pending. "No"
// must therefore not restart the clock as it does for an open question, or the same question could
// end a second time.
TEST(QuizMode, NoJustAfterAnAnswerLeavesTheAnsweredQuestionStopped)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto quiz = session.startMultichoiceQuiz();
    ASSERT_TRUE(quiz);
    ASSERT_TRUE(session.untilQuestionShown());
    // Past the first tick, which lets Pass take touches.
    session.advance(0.5);
    // Shows that Pass took touches before the answer. Otherwise the later tap on it could leave
    // the score alone merely because the button had not been enabled yet.
    ASSERT_TRUE(quiz->passButton()->isEnabled());
    for (auto& row : quiz->currentQuestionAnswers())
        if (row->isCorrect())
            session.tapView(*row->button());
    ASSERT_TRUE(quiz->answered());
    // Taken after the answer, so it includes any points the answer earned, and the later tap on
    // Pass must add or remove nothing.
    const int score = quiz->scorePoints();

    // Quit and "No" within the 2 s the answer stays on screen.
    session.tapView(*quiz->quitButton());
    auto alert = QuizSession::visibleAlert();
    ASSERT_TRUE(alert);
    alert->tapButtonAtIndex(0);
    // The row tap and the Quit tap take 0.6 s each, so with this 0.1 s about 1.3 s of the 2 s have
    // gone and the answer is still on screen.
    session.advance(0.1);
    EXPECT_FALSE(quiz->isTimerRunning()) << "the answered question's clock runs again";
    // The Quit tap was 0.7 s ago, beyond the 0.5 s debounce, so the debounce is not what keeps
    // this tap from counting. tapNow lets no time pass before the score is read.
    session.tapNow(*quiz->passButton());
    EXPECT_EQ(quiz->scorePoints(), score);

    // This wait requires an unanswered question, so it cannot return on the one just answered.
    ASSERT_TRUE(session.untilQuestionShown());
    EXPECT_EQ(quiz->question()->text(), "2 of 12") << "the answered question ended twice";
    // Progress grows as time is used up, so a fresh question has to be close to zero. The bound
    // leaves room for a clock that has just started.
    EXPECT_LE(quiz->timerProgress()->progress(), 0.011f) << "the next question starts with its time gone";
}

// Button 1, "Yes", has to remove the panel, bring back the starting part and leave nothing pending
// that acts later. The two cases differ in what is still scheduled when Quit is pressed.
TEST(QuizMode, YesEndsTheQuizAndTheMainScreenIsItselfAgain)
{
    struct Case {
        const char* name;
        double answerAfter; // seconds into the question
    };
    // While the question waits for an answer, and just after one, when the
    // panel's next steps are already on the run loop.
    for (const auto& c : { Case { "waiting", 1 }, Case { "answered", -1 } }) {
        SCOPED_TRACE(c.name);
        QuizSession session("main");
        ASSERT_TRUE(session.started());
        // Recorded before the set-up page opens, because the questions may move the main screen to
        // other parts.
        const auto partBefore = MainManager::center()->currentPart();
        auto page = session.openSetUp();
        session.startMultichoice(*page);
        // A weak pointer, so the test does not keep the panel alive. The page is held strongly, so
        // the panel can go only if the page lets go of it as well.
        std::weak_ptr<MultichoiseQuizView> quiz = session.multichoice();
        ASSERT_TRUE(session.untilQuestionShown());
        // The -1 of the second case is no length of time: a value not above zero selects the
        // branch that answers first.
        if (c.answerAfter > 0) {
            session.advance(c.answerAfter);
        } else {
            // Any row will do, right or wrong, since the case needs just an answered question. The
            // Quit touch falls 1.8 s after the answer, and the 0.6 s that follow carry the time
            // past the 2 s mark, so the panel's next step comes due while the alert is up.
            auto rows = quiz.lock()->currentQuestionAnswers();
            session.tapNow(*rows.front()->button());
            session.advance(1.8);
        }
        // Just after an answer the panel waits on screen before it slides
        // out: Quit is where the user sees it and answers the tap.
        session.tapView(*quiz.lock()->quitButton());
        auto alert = QuizSession::visibleAlert();
        ASSERT_TRUE(alert);
        alert->tapButtonAtIndex(1);
        session.advance(2);
        EXPECT_FALSE(quiz.lock()) << "the panel has gone";
        // The marker is reached through the class and not through the panel, so it can be asked
        // after the panel has gone. It may still have a superview if it is hidden, or be unhidden
        // if it has none.
        EXPECT_FALSE(MultichoiseQuizView::marker()->superview() && !MultichoiseQuizView::marker()->isHidden());
        // Nothing the quiz left behind moves the picture afterwards.
        ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
        // Being idle once is not enough: a step timed for later would still have to show itself
        // within these five seconds.
        session.advance(5);
        expectNormalScreen(session);
        EXPECT_EQ(MainManager::center()->currentPart(), partBefore) << "back on the part the quiz began on, and no later question moved it";
    }
}

// The set-up page's default type: Start puts the drag-and-drop panel on the
// main screen with its bubbles; quitting it by the menu's question returns
// the main screen to normal.
TEST(QuizMode, TheDragAndDropQuizStartsFromTheSetUpPageAndQuits)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    const auto partBefore = MainManager::center()->currentPart();
    auto page = session.openSetUp();
    ASSERT_TRUE(page);
    // Start is pressed below without touching a radio, so the test depends on this default.
    ASSERT_EQ(page->type(), QuizView::QuizTypeDragAndDrop);
    session.tapView(*page->startButton());
    session.advance(0.5);
    std::weak_ptr<MultiPinQuiz> quiz = page->multiPinQuiz();
    // If the page refused to start, its alert's text goes into the failure message and names the
    // reason.
    ASSERT_TRUE(quiz.lock()) << "no panel: " << (QuizSession::visibleAlert() ? QuizSession::visibleAlert()->message() : "");
    EXPECT_EQ(quiz.lock()->delegate(), page);
    // The pointer is locked on each pass, so a panel that vanishes makes the wait time out instead
    // of crashing.
    ASSERT_TRUE(session.runUntil([&] { return quiz.lock() && quiz.lock()->isTransferOver(); }, 30));
    // The quiz has to have left the starting part, or the return to it after quitting would prove
    // nothing.
    ASSERT_NE(MainManager::center()->currentPart(), partBefore) << "the first question is on another part";
    EXPECT_EQ(quiz.lock()->buttons().size(), 6u);
    EXPECT_TRUE(quiz.lock()->superview());
    EXPECT_EQ(session.controller()->inQuiz(), 1);

    // openSetUp enters quiz mode with this same call. With a quiz running it asks whether to quit
    // instead.
    session.controller()->displayQuiz();
    session.advance(0.2);
    auto alert = QuizSession::visibleAlert();
    ASSERT_TRUE(alert);
    alert->tapButtonAtIndex(1);
    ASSERT_TRUE(session.runUntil([&] { return !quiz.lock() && session.idle(); }, 10)) << "the panel has not gone";
    // Waited for separately, because the panel may be gone before the main screen is back on its
    // part.
    ASSERT_TRUE(session.runUntil([&] { return MainManager::center()->currentPart() == partBefore && session.idle(); }, 30))
        << "left on the last question's part";
    session.advance(5);
    expectNormalScreen(session);
    EXPECT_TRUE(session.host().writePNG(session.outputFile("quiz-dragdrop-quit.png")));
}

// Quiz mode takes the pins away; leaving it brings back the pins that were on
// screen when it began, on the part it began on, and no others.
TEST(QuizMode, ThePinsShownBeforeQuizModeComeBackAfterIt)
{
    // The two flags vary separately. Running a quiz with no pins before matters as much as the
    // others: it shows that leaving does not simply switch pins on.
    struct Case {
        const char* name;
        bool pinsBefore;
        bool runQuiz;
    };
    for (const auto& c : { Case { "set-up page closed again", true, false }, Case { "quiz quit on another part", true, true },
             Case { "no pins before", false, true } }) {
        SCOPED_TRACE(c.name);
        QuizSession session("main");
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        const auto partBefore = MainManager::center()->currentPart();
        if (c.pinsBefore) {
            main->setMenuHidden(false);
            chooseCommand(session, "Pins");
        }
        // Holds in the case without pins too, so each case starts from a known state.
        ASSERT_EQ(main->isDisplayPins(), c.pinsBefore);

        auto page = session.openSetUp();
        ASSERT_TRUE(page);
        EXPECT_FALSE(main->isDisplayPins()) << "quiz mode takes the pins away";
        if (c.runQuiz) {
            session.tapView(*page->startButton());
            std::weak_ptr<MultiPinQuiz> quiz = page->multiPinQuiz();
            ASSERT_TRUE(session.runUntil([&] { return quiz.lock() && quiz.lock()->isTransferOver(); }, 30));
            // Makes sure the quit happens away from the starting part, so the pins have to come
            // back together with that part.
            ASSERT_NE(MainManager::center()->currentPart(), partBefore);
            main->displayQuiz();
            session.advance(0.2);
            auto alert = QuizSession::visibleAlert();
            ASSERT_TRUE(alert);
            alert->tapButtonAtIndex(1);
        } else {
            main->setMenuHidden(false);
            chooseQuizCommand(session);
        }
        // One wait serves both ways out. After a quit it covers the trip back, and after closing
        // the page the part has to be the starting one just the same.
        ASSERT_TRUE(session.runUntil([&] { return MainManager::center()->currentPart() == partBefore && session.idle(); }, 30));
        session.advance(2);
        EXPECT_EQ(main->inQuiz(), 0);
        EXPECT_EQ(main->isDisplayPins(), c.pinsBefore);
        // isDisplayPins is the screen's own record, so the layers are looked at as well. The outer
        // list is tested for emptiness before its first element is read.
        auto& layers = Pins::center()->flagsLayers();
        EXPECT_EQ(!layers.empty() && !layers[0].empty(), c.pinsBefore) << "pins on the picture";
        if (c.pinsBefore && c.runQuiz) {
            EXPECT_TRUE(session.host().writePNG(session.outputFile("quiz-pins-after-quit.png")));
        }
    }
}
