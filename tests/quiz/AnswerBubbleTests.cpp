// The answer bubble on its own: a headless window, a recording quiz in place
// of the drag-and-drop quiz, the virtual clock.

#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIWindow.h"
#include "quiz/MultiPinQuizButton.h"
#include "quiz/QuizButtonProtocol.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps the drag claims as the quiz does and records the drops.
class RecordingQuiz : public NSObject, public QuizButtonProtocol {
public:
    // Agrees every time, so whether a mark shows depends on the bubble's own state.
    bool multiPinQuizButtonShouldShowAnswerImage(MultiPinQuizButton&) override { return true; }
    // One flag stands for the whole quiz. The bubbles share it, which is how one of them can tell
    // that another already holds the drag.
    void setIsButtonActive(bool active) override { active_ = active; }
    bool isButtonActive() const override { return active_; }
    // Does nothing, so the other bubbles keep taking touches. When a second drag is refused, the
    // refusal has to come from the claim.
    void disableUserInteractionForButtonsExcept(MultiPinQuizButton&) override { }
    bool handlesDrops() const override { return dropsHandled; }
    void userDidDropButton(MultiPinQuizButton& button) override
    {
        dropped.push_back(&button);
        // The drop test may leave the bubble dragging; the bubble clears it.
        button.setIsDragging(true);
    }

    // Set to false to make a released bubble go home without userDidDropButton being called.
    bool dropsHandled { true };
    // Plain addresses that own nothing. The tests only count them.
    std::vector<MultiPinQuizButton*> dropped;

private:
    bool active_ { false };
};

class AnswerBubbleTest : public ::testing::Test {
protected:
    // The frame given here also becomes the bubble's home, until setStartFrame names another. The
    // bubble joins the window so that the host's touches and clock reach it.
    std::shared_ptr<MultiPinQuizButton> makeBubble(CGRect frame, bool correct = false)
    {
        auto bubble = alloc_init<MultiPinQuizButton>(&MultiPinQuizButton::initWithFrame, frame, "Acromion", correct);
        bubble->setDelegate(quiz);
        host.window().addSubview(bubble);
        return bubble;
    }

    HeadlessHost host;
    std::shared_ptr<RecordingQuiz> quiz = std::make_shared<RecordingQuiz>();
};

TEST_F(AnswerBubbleTest, StartsWithSpinnerAndNoTouchesAndIgnoresTheCorrectArgument)
{
    auto bubble = makeBubble(CGRectMake(15, 80, 138, 56), true);
    EXPECT_FALSE(bubble->isCorrect());
    EXPECT_FALSE(bubble->isSet());
    EXPECT_FALSE(bubble->isUserInteractionEnabled());
    EXPECT_EQ(bubble->label()->alpha(), 0);
    ASSERT_NE(bubble->indicator(), nullptr);

    bubble->setReady();
    EXPECT_TRUE(bubble->isUserInteractionEnabled()) << "touches come on at once, not after the fade";
    // Long enough for the fade to finish. Only then is the spinner gone and the label at exactly
    // full alpha.
    host.advance(0.35);
    EXPECT_EQ(bubble->indicator(), nullptr);
    EXPECT_EQ(bubble->label()->alpha(), 1);
}

TEST_F(AnswerBubbleTest, GoingHomeKeepsLiveBubblesInTheColumnAndSendsFinishedOnesAway)
{
    struct Case {
        const char* name;
        bool finished;
        double expectedX;
    };
    for (const Case& c : { Case { "live bubble comes back to the column", false, 15 }, Case { "finished bubble leaves the screen", true, -305 } }) {
        SCOPED_TRACE(c.name);
        auto bubble = makeBubble(CGRectMake(200, 200, 138, 56));
        // This frame lies wholly off the left edge: -305 + 138 = -167. A live bubble takes only
        // the y of 138 from it and returns to x 15, while a finished one takes the x as well.
        bubble->setStartFrame(CGRectMake(-305, 138, 138, 56));
        bubble->setIsFinished(c.finished);
        bubble->returnToOriginal();
        host.advance(0.3);
        EXPECT_EQ(bubble->frame().origin.x, c.expectedX);
        EXPECT_EQ(bubble->frame().origin.y, 138);
        EXPECT_EQ(bubble->isUserInteractionEnabled(), !c.finished);
        // Both cases share the fixture's window, so the first bubble must be gone before the
        // second is added.
        bubble->removeFromSuperview();
    }
}

TEST_F(AnswerBubbleTest, HomeIsAnExactFrame)
{
    auto bubble = makeBubble(CGRectMake(15, 80, 138, 56));
    EXPECT_TRUE(bubble->isInOriginPosition());
    // One point to the side is enough to count as away from home, as no tolerance applies.
    bubble->setFrame(CGRectMake(16, 80, 138, 56));
    EXPECT_FALSE(bubble->isInOriginPosition());
}

TEST_F(AnswerBubbleTest, ShowingAResultNeedsAPlacedBubble)
{
    auto bubble = makeBubble(CGRectMake(15, 80, 138, 56));
    // A bubble that was never placed has nothing to mark, so the call reports false and the badge
    // stays hidden.
    EXPECT_FALSE(bubble->changeState(true));
    EXPECT_TRUE(bubble->answer()->isHidden());

    bubble->setCorrect();
    EXPECT_TRUE(bubble->changeState(true));
    EXPECT_FALSE(bubble->answer()->isHidden());
    host.advance(0.9);
    EXPECT_EQ(bubble->answer()->frame().size.width, 28) << "the badge pops at 32 and settles at 28";

    // The result is now false for a wrong bubble, as it was for an unplaced one, so the return
    // value alone does not tell the two apart.
    bubble->setIncorrect();
    EXPECT_FALSE(bubble->changeState(true));
    bubble->resetState();
    EXPECT_FALSE(bubble->isSet());
    EXPECT_TRUE(bubble->answer()->isHidden());
}

TEST_F(AnswerBubbleTest, DraggingFollowsTheFingerAndTheReleaseGoesToTheDropTest)
{
    auto bubble = makeBubble(CGRectMake(15, 80, 138, 56));
    bubble->setReady();
    host.advance(0.35);
    // The finger goes down inside the bubble and travels 100 points each way, so the origin moves
    // from (15, 80) to (115, 180). The bubble keeps its offset from the finger and does not jump
    // to centre on it.
    host.drag(CGPointMake(40, 100), CGPointMake(140, 200));
    ASSERT_EQ(quiz->dropped.size(), 1u);
    EXPECT_EQ(bubble->frame().origin.x, 115);
    EXPECT_EQ(bubble->frame().origin.y, 180);
    // The recorder switched dragging on during the drop, so the bubble has to clear it after that
    // call returns and not before.
    EXPECT_FALSE(bubble->isDragging()) << "whatever the drop test decides";
    EXPECT_FALSE(quiz->isButtonActive());
    EXPECT_FALSE(bubble->isIAmActive());
}

TEST_F(AnswerBubbleTest, WithoutADropHandlerAReleasedBubbleGoesHome)
{
    quiz->dropsHandled = false;
    auto bubble = makeBubble(CGRectMake(15, 80, 138, 56));
    bubble->setReady();
    host.advance(0.35);
    host.drag(CGPointMake(40, 100), CGPointMake(140, 200));
    // The way home is animated, so the exact frame is reached only after the clock has moved on.
    host.advance(0.3);
    EXPECT_TRUE(quiz->dropped.empty());
    EXPECT_TRUE(bubble->isInOriginPosition());
}

TEST_F(AnswerBubbleTest, ABubbleCannotMoveWhileAnotherOwnsTheDrag)
{
    auto first = makeBubble(CGRectMake(15, 80, 138, 56));
    auto second = makeBubble(CGRectMake(15, 200, 138, 56));
    first->setReady();
    second->setReady();
    host.advance(0.35);
    // The last argument tells the fingers apart. Finger 0 stays down on the first bubble and so
    // holds the claim throughout finger 1's attempt.
    host.touchDown(CGPointMake(40, 100), 0);
    ASSERT_TRUE(first->isIAmActive());
    host.touchDown(CGPointMake(40, 220), 1);
    host.touchMove(CGPointMake(100, 300), 1);
    EXPECT_EQ(second->frame().origin.y, 200);
    EXPECT_FALSE(second->isDragging());
    // Finger 1 lifts first, while the first bubble still holds the claim.
    host.touchUp(1);
    host.touchUp(0);
}

TEST_F(AnswerBubbleTest, AFinishedBubbleThatIsNotRightIsSentHomeWhenMoved)
{
    auto bubble = makeBubble(CGRectMake(150, 300, 138, 56));
    bubble->setReady();
    host.advance(0.35);
    // Set after setReady, so the bubble takes touches and its new home is off screen. It is
    // finished but was never marked right.
    bubble->setStartFrame(CGRectMake(-305, 80, 138, 56));
    bubble->setIsFinished(true);
    host.touchDown(CGPointMake(200, 320));
    host.touchMove(CGPointMake(210, 330));
    // The finger is still down here: the move alone starts the trip home, without waiting for the
    // release.
    host.advance(0.3);
    EXPECT_EQ(bubble->frame().origin.x, -305);
    host.touchUp();
    EXPECT_TRUE(quiz->dropped.empty()) << "a finished bubble ignores the release";
}

} // namespace
