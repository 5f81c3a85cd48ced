// A finger on the picture while a quiz runs: the quiz panel steps aside and
// comes back on lift, and in the drag-and-drop quiz a finger that starts on
// the picture and slides onto a label bubble carries it.

#include "QuizSession.h"

#include "app/MainViewController_Pad.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "quiz/MultiPinQuiz.h"
#include "quiz/MultiPinQuizButton.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A window point on the picture, right of the quiz panel and its bubbles.
CGPoint pictureRightOf(QuizSession& session, double x, double y)
{
    auto root = session.controller()->view();
    return root->convertPointToView(CGPointMake(x, y), nullptr);
}

} // namespace

TEST(QuizTouches, TheMultichoicePanelStepsAsideWhileThePictureIsTouched)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    ASSERT_TRUE(page);
    session.startMultichoice(*page);
    ASSERT_TRUE(session.untilQuestionShown());
    auto panel = session.multichoice();
    ASSERT_EQ(panel->frame().origin.x, 0);

    session.host().touchDown(pictureRightOf(session, 290, 300));
    session.advance(0.4);
    EXPECT_EQ(panel->frame().origin.x, -panel->frame().size.width) << "the panel slid away from the finger";

    session.host().touchUp();
    session.advance(0.4);
    EXPECT_EQ(panel->frame().origin.x, 0) << "the panel came back on lift";
}

TEST(QuizTouches, AFingerFromThePictureCarriesTheLabelBubbleItSlidesOnto)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->type(), QuizView::QuizTypeDragAndDrop);
    session.tapView(*page->startButton());
    std::shared_ptr<MultiPinQuiz> quiz;
    ASSERT_TRUE(session.runUntil([&] {
        quiz = page->multiPinQuiz();
        return quiz && quiz->isTransferOver() && quiz->isPinsReady() && !quiz->isBlocked() && quiz->frame().origin.x == 0
            && !quiz->hasRunningAnimations();
    }, 30));
    ASSERT_FALSE(quiz->buttons().empty());
    auto bubble = quiz->buttons().front();
    ASSERT_FALSE(bubble->isFinished());
    const CGPoint home = bubble->center();

    // Down on the picture beside the bubble, then onto it.
    auto& host = session.host();
    host.touchDown(pictureRightOf(session, 300, home.y));
    session.advance(0.05);
    EXPECT_FALSE(quiz->actualButton()) << "nothing is carried before the finger reaches a bubble";
    const CGPoint onBubble = CGPointMake(home.x + 20, home.y + 3);
    host.touchMove(pictureRightOf(session, onBubble.x, onBubble.y));
    session.advance(0.3);
    EXPECT_EQ(quiz->actualButton(), bubble.get()) << "the bubble under the finger was picked up";
    EXPECT_NEAR(bubble->center().x, onBubble.x, 1);
    EXPECT_NEAR(bubble->center().y, onBubble.y, 1);
    EXPECT_TRUE(bubble->isDragging());
    EXPECT_FALSE(bubble->isManual());

    // It follows the finger like a bubble taken by itself.
    const CGPoint carried = CGPointMake(onBubble.x + 60, onBubble.y + 40);
    host.touchMove(pictureRightOf(session, carried.x, carried.y));
    session.advance(0.05);
    EXPECT_NEAR(bubble->center().x, carried.x, 1);
    EXPECT_NEAR(bubble->center().y, carried.y, 1);

    host.touchUp();
    session.advance(0.05);
    EXPECT_FALSE(quiz->actualButton()) << "the lift hands the bubble back";
    EXPECT_FALSE(bubble->isDragging());
    EXPECT_TRUE(session.runUntil([&] { return !quiz->isButtonActive() && !bubble->hasRunningAnimations(); }, 5));
}
