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

#include <algorithm>
#include <cmath>

namespace {

// A window point at a point of the main screen's root view.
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

TEST(QuizTouches, AFingerFromThePictureCarriesThePlacedLabelBubbleItSlidesOnto)
{
    QuizSession session("main");
    ASSERT_TRUE(session.started());
    auto page = session.openSetUp();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->type(), QuizView::QuizTypeDragAndDrop);
    session.tapView(*page->startButton());
    std::shared_ptr<MultiPinQuiz> quiz;
    auto settled = [&] {
        return quiz && quiz->isTransferOver() && quiz->isPinsReady() && !quiz->isBlocked() && quiz->frame().origin.x == 0
            && !quiz->hasRunningAnimations()
            && std::none_of(quiz->buttons().begin(), quiz->buttons().end(), [](auto& b) { return b->hasRunningAnimations(); });
    };
    ASSERT_TRUE(session.runUntil([&] {
        quiz = page->multiPinQuiz();
        return settled();
    }, 30));
    ASSERT_FALSE(quiz->pins().empty());

    // A bubble placed on its pin's target on the picture, as a drop leaves it.
    const auto& entry = quiz->pins().front();
    auto bubble = entry.button;
    auto root = session.controller()->view();
    bubble->setCenter(entry.bubble->superview()->convertPointToView(entry.bubble->center(), root.get()));
    quiz->userDidDropButton(*bubble);
    ASSERT_TRUE(session.runUntil(settled, 5));
    ASSERT_TRUE(bubble->isSet());
    ASSERT_FALSE(bubble->isFinished());
    const CGPoint placed = bubble->center();

    // Down on the picture beside the bubble, then onto it.
    auto& host = session.host();
    const double beside = placed.x + bubble->frame().size.width / 2 + 20 < 310 ? placed.x + bubble->frame().size.width / 2 + 20
                                                                               : placed.x - bubble->frame().size.width / 2 - 20;
    host.touchDown(pictureRightOf(session, beside, placed.y));
    session.advance(0.4);
    EXPECT_FALSE(quiz->actualButton()) << "nothing is carried before the finger reaches a bubble";
    // The panel slid away and the picture with its placed bubble moved along.
    ASSERT_EQ(quiz->frame().origin.x, -quiz->frame().size.width);
    const CGPoint shifted = bubble->center();
    ASSERT_LT(shifted.x, placed.x);
    const CGPoint onBubble = CGPointMake(shifted.x + 5, shifted.y + 3);
    host.touchMove(pictureRightOf(session, onBubble.x, onBubble.y));
    session.advance(0.3);
    EXPECT_EQ(quiz->actualButton(), bubble.get()) << "the bubble under the finger was picked up";
    EXPECT_NEAR(bubble->center().x, onBubble.x, 1);
    EXPECT_NEAR(bubble->center().y, onBubble.y, 1);
    EXPECT_TRUE(bubble->isDragging());
    EXPECT_FALSE(bubble->isManual());

    // It follows the finger like a bubble taken by itself.
    const CGPoint carried = CGPointMake(onBubble.x - 30, onBubble.y + 40);
    for (int step = 1; step <= 10; ++step) {
        host.touchMove(pictureRightOf(session, onBubble.x - 3 * step, onBubble.y + 4 * step));
        session.advance(0.02);
    }
    EXPECT_NEAR(bubble->center().x, carried.x, 1);
    EXPECT_NEAR(bubble->center().y, carried.y, 1);

    host.touchUp();
    session.advance(0.05);
    EXPECT_FALSE(quiz->actualButton()) << "the lift hands the bubble back";
    EXPECT_FALSE(bubble->isDragging());
    EXPECT_TRUE(session.runUntil([&] { return !quiz->isButtonActive() && !bubble->hasRunningAnimations(); }, 5));
}
