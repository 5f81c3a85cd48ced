// Both quizzes played to their results as a user plays them: the "Quiz"
// command opens the set-up page; the multiple-choice game is answered by
// tapping the right row each time, the drag-and-drop game is passed question
// by question; each ends on its results page with the best score kept, and
// the results page's Setup leads back to the set-up page.

#include "WalkBundle.h"
#include "WalkthroughShots.h"

#include "ToolMenuDriver.h"
#include "quiz/QuizSession.h"

#include "app/MainViewController_Pad.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizButton.h"
#include "quiz/QuizFinishPage.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Initialised before any test body runs, so SDL finds the dummy audio driver when a session
// starts. The last argument 0 keeps a driver already set in the environment.
[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

std::shared_ptr<QuizButton> rightRow(const MultichoiseQuizView& quiz)
{
    // Takes the first row marked correct; with none marked the result is null, which the caller
    // asserts on before tapping.
    for (auto& row : quiz.currentQuestionAnswers())
        if (row->isCorrect() != 0)
            return row;
    return nullptr;
}

// The set-up page's radio button for a quiz type.
std::shared_ptr<UIButton> typeButton(UIView& page, int16_t type)
{
    std::shared_ptr<UIButton> found;
    // A std::function rather than a plain lambda, because the search has to call itself by name
    // for each nested view.
    std::function<void(UIView&)> search = [&](UIView& view) {
        for (auto& subview : view.subviews()) {
            // The tag alone does not settle it: a button with the same tag but no normal-state
            // image is passed over. Once found is set, later matches cannot replace it, so the
            // first in depth-first order wins.
            if (auto button = std::dynamic_pointer_cast<UIButton>(subview); button && button->tag() == type && !found && button->imageForState(UIControlStateNormal))
                found = button;
            search(*subview);
        }
    };
    search(page);
    return found;
}

} // namespace

TEST(EndToEnd, QuizzesEachToItsResults)
{
    QuizSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    ToolMenuDriver driver(session);
    WalkthroughShots shot(host, "7-quizzes");

    driver.tapItem("Quiz");
    auto page = main->quizView();
    ASSERT_TRUE(page) << "the set-up page is up";
    shot("set-up-page");

    // Multiple choice: twelve right answers.
    session.startMultichoice(*page);
    auto choice = session.multichoice();
    ASSERT_TRUE(choice);
    for (int question = 1; question <= 12; ++question) {
        SCOPED_TRACE(question);
        // The rows belong to the current question, so each round waits for it to be shown and only
        // then looks up the right row; a row kept from the round before would be stale.
        ASSERT_TRUE(session.untilQuestionShown());
        EXPECT_EQ(choice->question()->text(), std::to_string(question) + " of 12");
        if (question == 1)
            shot("multiple-choice-first-question");
        auto row = rightRow(*choice);
        ASSERT_TRUE(row);
        session.tapView(*row->button());
    }
    ASSERT_TRUE(session.runUntil([&] { return choice->quizFinishPage() != nullptr; }, 10));
    host.advance(1);
    auto results = choice->quizFinishPage();
    // Read once, so the page's text and the stored best score are held against the same number.
    // The bound of 1200 is 12 questions at 100 points each. The stored value must equal this
    // score, so a higher one left from an earlier game would fail the check.
    const int score = choice->scorePoints();
    EXPECT_GE(score, 1200) << "every answer was right";
    EXPECT_EQ(results->text1()->text(), "Score: " + std::to_string(score));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().integerForKey(MultichoiseQuizView::kHighScoresKey), score);
    shot("multiple-choice-results");
    session.tapView(*results->exit());
    session.advance(1.5);
    // Fetched again after Setup, since the drag-and-drop part must work on the page now showing.
    page = main->quizView();
    ASSERT_TRUE(page) << "Setup leads back to a set-up page";
    EXPECT_FALSE(choice->superview());

    // Drag and drop: every question passed, the results page still comes.
    auto dragAndDrop = typeButton(*page, QuizView::QuizTypeDragAndDrop);
    ASSERT_TRUE(dragAndDrop);
    session.tapView(*dragAndDrop);
    session.tapView(*page->startButton());
    session.advance(0.5);
    auto labelling = page->multiPinQuiz();
    ASSERT_TRUE(labelling) << "the drag-and-drop quiz started";
    for (int question = 1; question <= MultiPinQuiz::kQuestionCount; ++question) {
        SCOPED_TRACE(question);
        ASSERT_TRUE(session.runUntil([&] {
            // A tap on the pass button must meet a question that has fully arrived: its number is
            // current, its pins and timer exist, input is not blocked, and the view has come to
            // rest at x = 0. inFinish() also ends the wait, so a quiz that finishes too early
            // fails at the next assertion instead of after 60 seconds.
            return labelling->inFinish() || (labelling->qNumber() == question && labelling->isPinsReady() && labelling->quizTimer() && !labelling->isBlocked() && labelling->frame().origin.x == 0 && !labelling->hasRunningAnimations());
        }, 60)) << "question " << question << " never came";
        ASSERT_FALSE(labelling->inFinish());
        // The 12 is literal while the loop runs to kQuestionCount, so the two have to change
        // together.
        EXPECT_EQ(labelling->question()->text(), std::to_string(question) + " of 12");
        if (question == 1)
            shot("drag-and-drop-first-question");
        session.tapView(*labelling->passButton());
    }
    // The flag and the page are awaited together, because the page is used straight after.
    ASSERT_TRUE(session.runUntil([&] { return labelling->inFinish() && labelling->quizFinishPage(); }, 30));
    host.advance(1);
    auto finish = std::dynamic_pointer_cast<QuizFinishPage>(labelling->quizFinishPage());
    ASSERT_TRUE(finish);
    // Passing all the questions without placing a pin earns no points.
    EXPECT_EQ(finish->text1()->text(), "Score: 0");
    shot("drag-and-drop-results");
    session.tapView(*finish->exit());
    session.advance(1.5);
    EXPECT_FALSE(labelling->superview()) << "Setup closes the quiz";
    shot("after-the-quizzes");
}
