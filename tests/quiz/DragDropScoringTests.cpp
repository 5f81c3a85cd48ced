// The drop test, the question timer and the scoring of the drag-and-drop
// quiz, on the demo bundle's main screen and the virtual clock.

#include "DragDropWorld.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "engine/MainTransitionView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "quiz/MultiPinQuizButton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the first bubble that no right pin owns, compared by pointer, or null when every bubble
// has a pin. Callers dereference the result at once, so they rely on the question having such a
// bubble.
std::shared_ptr<MultiPinQuizButton> aDistractor(const MultiPinQuiz& quiz)
{
    for (auto& bubble : quiz.buttons())
        if (std::none_of(quiz.pins().begin(), quiz.pins().end(), [&](auto& e) { return e.button == bubble; }))
            return bubble;
    return nullptr;
}

using DragDropScoring = DragDropLiveQuestion;

TEST(DragDropScoringBeforeArrival, NothingIsAcceptedBeforeTheQuestionHasArrived)
{
    // Without a call to `arrive()` the quiz is never told that the part change ended, so it is
    // still blocked when Pass and the drop come in.
    DragDropWorld world;
    ASSERT_TRUE(world.started());
    auto quiz = world.start(true);
    ASSERT_NE(quiz, nullptr);
    quiz->skipQuestion();
    EXPECT_FALSE(quiz->isAnswered());
    EXPECT_EQ(quiz->qNumber(), 1);
    auto bubble = aDistractor(*quiz);
    quiz->userDidDropButton(*bubble);
    EXPECT_FALSE(bubble->isSet()) << "a drop while blocked is ignored";
    EXPECT_EQ(quiz->quizTimer(), nullptr);
}

TEST_F(DragDropScoring, TimeUpMarksTheBubblesPlacedSoFarWithoutTheTimeBonus)
{
    ASSERT_NO_FATAL_FAILURE(begin(true));
    ASSERT_NE(quiz->timerProgress(), nullptr);
    dropAndSettle(0, 0);
    dropAndSettle(1, 1);
    ASSERT_TRUE(entries[1].button->isCorrect());
    // The two waits bracket the limit: 25 s after the drops must not end the question, and 6 s
    // more must, since 25 + 6 passes thirty.
    EXPECT_FALSE(world->runUntil([&] { return quiz->isAnswered(); }, 25)) << "thirty seconds of live question";
    ASSERT_TRUE(world->runUntil([&] { return quiz->isAnswered(); }, 6));
    EXPECT_EQ(quiz->timerProgress()->progress(), 1);
    EXPECT_EQ(quiz->scorePoints(), 200) << "at progress 1 two right bubbles score 2 x 100";
    EXPECT_EQ(quiz->qNumber(), 2);
    EXPECT_NE(quiz->timerLabel()->text(), "Time: 0:00") << "the elapsed time counts";
}

TEST_F(DragDropScoring, TimeRunningOutWhileTheFourthDropWaitsForItsMarkingCountsTheQuestionOnce)
{
    ASSERT_NO_FATAL_FAILURE(begin(true));
    dropAndSettle(0, 0);
    dropAndSettle(1, 1);
    dropAndSettle(2, 2);
    // The fourth bubble let go on its target; its marking follows 0.2 s
    // later, and the next tick, within that wait, fills the time bar.
    auto main = world->controller();
    auto& last = *entries[3].button;
    const CGPoint target = world->rootPoint(*main->rightDetailView(), entries[3].bubble->center());
    const CGSize size = last.frame().size;
    // The frame is set by hand and the drop reported directly, because a finger drag would advance
    // the clock and let ticks in before the bar is set.
    last.setFrame(CGRectMake(target.x - size.width / 2, target.y - size.height / 2, size.width, size.height));
    // Leaves 0.5 / 300, about 0.0017, of the bar open.
    quiz->timerProgress()->setProgress(1 - 0.5f / 300);
    quiz->userDidDropButton(last);
    ASSERT_TRUE(last.isCorrect());
    // One second covers both the tick and the marking. If each of them ended the question, its
    // number would stand at 3 instead of 2.
    world->host().advance(1);
    EXPECT_TRUE(quiz->isAnswered());
    EXPECT_EQ(quiz->scorePoints(), 400) << "four right bubbles at progress 1, once";
    EXPECT_EQ(quiz->qNumber(), 2);
    const auto marked = quiz->currentQuestion();
    ASSERT_TRUE(world->runUntil([&] { return quiz->currentQuestion() != marked; }, 10));
    ASSERT_TRUE(world->arrive());
    EXPECT_EQ(quiz->question()->text(), "2 of 12");
}

TEST_F(DragDropScoring, PassKeepsThePlacedRightBubblesWithTheTimeFactor)
{
    ASSERT_NO_FATAL_FAILURE(begin(true));
    dropAndSettle(0, 0);
    dropAndSettle(1, 1);
    // No clock step lies between this and Pass, so the factor is exactly 1 - 0.25: 0.75 x 200 =
    // 150 on top of the 200 for two right bubbles.
    quiz->timerProgress()->setProgress(0.25);
    quiz->skipQuestion();
    EXPECT_EQ(quiz->scorePoints(), 350) << "trunc(0.75 x 200 + 200)";
    EXPECT_EQ(quiz->score()->text(), "Score: 350");
    EXPECT_TRUE(entries[0].button->answer()->isHidden()) << "Pass shows no marks";
    const auto shown = quiz->currentQuestion();
    ASSERT_TRUE(world->runUntil([&] { return quiz->currentQuestion() != shown; }, 2)) << "no reveal after Pass";
    EXPECT_EQ(quiz->timerProgress()->progress(), 0) << "the bar starts again at every question";
}

TEST_F(DragDropScoring, ABubbleTouchingTwoTargetsLandsOnTheNearerOneAndOnATieOnTheEarlier)
{
    ASSERT_NO_FATAL_FAILURE(begin(false));
    auto main = world->controller();
    auto detail = main->rightDetailView();
    // The two targets closest together.
    size_t a = 0, b = 1;
    double bestGap = 1e9;
    // Each pair is looked at once with i < j, so `a` is always the earlier pin, which the tie case
    // relies on.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j) {
            double gap = Logic::distanceBetweenTwoPoints(entries[i].bubble->center(), entries[j].bubble->center());
            if (gap < bestGap) {
                bestGap = gap;
                a = i;
                b = j;
            }
        }
    auto centreOf = [&](size_t i) { return world->rootPoint(*detail, entries[i].bubble->center()); };
    const CGPoint ca = centreOf(a);
    const CGPoint cb = centreOf(b);
    struct Case {
        const char* name;
        double towardsB;
        size_t expected;
    };
    // `towardsB` is the share of the way from a to b. At 0.5 both targets are equally far from the
    // bubble's centre; at 0.7 target b is 0.3 of the gap away and a is 0.7.
    for (const Case& c : { Case { "tie goes to the earlier pin", 0.5, a }, Case { "nearer target wins", 0.7, b } }) {
        SCOPED_TRACE(c.name);
        // A distractor is wrong on either target, so its resting frame alone tells which pin took
        // it. Both cases get the same first distractor, which is why it has to be sent home in
        // between.
        auto bubble = aDistractor(*quiz);
        const CGSize size = bubble->frame().size;
        const CGPoint at = CGPointMake(ca.x + (cb.x - ca.x) * c.towardsB, ca.y + (cb.y - ca.y) * c.towardsB);
        bubble->setFrame(CGRectMake(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height));
        quiz->userDidDropButton(*bubble);
        EXPECT_TRUE(bubble->isSet());
        EXPECT_FALSE(bubble->isCorrect());
        EXPECT_TRUE(CGRectEqualToRect(bubble->frame(), bubble->restingFrameBeside(*entries[c.expected].pin, true)));
        world->settle();
        // Back home for the next case.
        bubble->returnToOriginal();
        world->host().advance(0.4);
    }
}

TEST_F(DragDropScoring, DraggingSlidesThePanelOutOfTheWay)
{
    ASSERT_NO_FATAL_FAILURE(begin(false));
    auto bubble = aDistractor(*quiz);
    auto main = world->controller();
    // The picture holds the markers, the detail view the targets: they travel together.
    const double pictureOffset = main->mainView()->frame().origin.x - main->rightDetailView()->frame().origin.x;
    struct Case {
        double x;
        double panelX;
    };
    // The slide is 1.1 times the distance past the bubble's home at x 15, capped at 160: x 115
    // gives 1.1 x 100 = 110, while x 200 would give 203.5 and is cut to 160.
    for (const Case& c : { Case { 15, 0 }, Case { 115, -110 }, Case { 200, -160 } }) {
        SCOPED_TRACE(c.x);
        // The flag goes up before the frame changes, so that the move counts as a drag and takes
        // the panel along.
        bubble->setIsDragging(true);
        CGRect f = bubble->frame();
        f.origin.x = c.x;
        bubble->setFrame(f);
        EXPECT_DOUBLE_EQ(quiz->frame().origin.x, c.panelX);
        EXPECT_DOUBLE_EQ(main->rightDetailView()->frame().origin.x, c.panelX + 160);
        EXPECT_DOUBLE_EQ(bubble->startFrame().origin.x, c.panelX + 15) << "its home rides with the panel";
        EXPECT_DOUBLE_EQ(main->mainView()->frame().origin.x - main->rightDetailView()->frame().origin.x, pictureOffset);
    }
    bubble->setIsDragging(false);
}

} // namespace
