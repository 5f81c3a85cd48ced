// The drag-and-drop quiz's questions: the pool drawn from the hand-over, the
// layout of a question, and the mirrored picture, on the demo bundle's main
// screen with a seeded generator.

#include "DragDropWorld.h"

#include "app/MainViewController_Pad.h"
#include "content/ScreenGeometry.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/UIImageView.h"
#include "quiz/MultiPinQuizButton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

// Pin coordinates are kept as text, so they are parsed before being mapped to the point of the
// bubble. The spacing check below measures these mapped points, not the content's own.
CGPoint bubblePoint(const MultiPinQuiz::RightPin& pin)
{
    return MultiPinQuiz::bubblePointForContentPoint(CGPointMake(floatValue(pin.x), floatValue(pin.y)));
}

void checkPool(bool tallScreen)
{
    DragDropWorld world(tallScreen);
    ASSERT_TRUE(world.started());
    // Filled in before the start so that the flags can be counted first. Starting may lengthen the
    // list.
    world.handOver = world.fields();
    const auto flagsBefore = world.handOver.flags.size();
    auto quiz = world.start(false, 11);
    ASSERT_NE(quiz, nullptr);
    EXPECT_EQ(world.handOver.flags.size(), flagsBefore) << "content without areas adds no layers";

    // The question on screen is no longer in the pool, so it is put in front of the waiting ones:
    // 1 + 11 = 12, in playing order.
    std::vector<MultiPinQuiz::DragDropQuestion> all { *quiz->currentQuestion() };
    for (auto& q : quiz->partQuestions())
        all.push_back(q);
    ASSERT_EQ(all.size(), 12u);

    // Keyed by part and view together, since different parts may use the same view name. A
    // repeated pair makes insert report false.
    std::set<std::pair<std::string, std::string>> views;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& q = all[i];
        SCOPED_TRACE(q.part + " / " + q.view);
        EXPECT_TRUE(views.insert({ q.part, q.view }).second) << "each view gives one question";
        if (i > 0) {
            EXPECT_NE(q.view, all[i - 1].view) << "two questions in a row never share a view name";
        }
        // Fatal, because the loops below index four pins without looking at the size.
        ASSERT_EQ(q.rightPins.size(), 4u);
        ASSERT_EQ(q.wrongTitles.size(), 2u);
        std::set<std::string> titles;
        for (auto& pin : q.rightPins)
            titles.insert(pin.id);
        for (auto& wrong : q.wrongTitles)
            EXPECT_FALSE(titles.count(wrong)) << "a distractor is never one of the right titles";
        // Compares the six pairs of the four pins. A gap of 60 on one axis is enough: (60, 0)
        // passes and (59, 59) does not.
        for (size_t a = 0; a < 4; ++a) {
            CGPoint b = bubblePoint(q.rightPins[a]);
            for (size_t c = a + 1; c < 4; ++c) {
                CGPoint o = bubblePoint(q.rightPins[c]);
                EXPECT_TRUE(std::fabs(b.x - o.x) >= 60 || std::fabs(b.y - o.y) >= 60) << "right pins stand apart";
            }
        }
    }

    // The question on screen: six bubbles in six different slots, four of them
    // carrying the right pins' titles, and a hidden target per right pin.
    std::set<double> slots;
    // A set merges equal values, so two bubbles in one slot would leave five entries. Start frames
    // are read because they name the slot wherever the bubble is at the moment.
    for (auto& bubble : quiz->buttons())
        slots.insert(bubble->startFrame().origin.y);
    EXPECT_EQ(slots.size(), 6u);
    // Slots stand 58 apart from 80 down: 80, 138, 196 and so on.
    for (double y : slots)
        EXPECT_EQ(std::fmod(y - 80, 58), 0) << y;
    // Entries keep the order of the question's right pins, so one index serves both lists.
    for (size_t i = 0; i < quiz->pins().size(); ++i) {
        auto& entry = quiz->pins()[i];
        EXPECT_EQ(entry.button->label()->text(), all[0].rightPins[i].id);
        EXPECT_TRUE(entry.bubble->isHidden());
        EXPECT_EQ(entry.bubble->tag(), MultiPinQuiz::kDragDropTargetTag);
        EXPECT_EQ(entry.bubble->frame().size.width, 128);
        EXPECT_EQ(entry.bubble->frame().size.height, 71);
    }
}

TEST(DragDropQuestions, PoolOfTwelveOnTheShortScreen) { checkPool(false); }
TEST(DragDropQuestions, PoolOfTwelveOnTheTallScreen) { checkPool(true); }

TEST(DragDropQuestions, TooFewSwitchedOnPinsGiveNoQuiz)
{
    DragDropWorld world;
    ASSERT_TRUE(world.started());
    // Twelve questions of four right pins make 48, one more than the number given here.
    world.handOver = world.fields(47);
    EXPECT_EQ(world.start(false), nullptr);
    EXPECT_TRUE(world.leftQuizMode) << "the main screen leaves quiz mode";
    EXPECT_TRUE(world.controller()->view()->subviews().end()
        == std::find_if(world.controller()->view()->subviews().begin(), world.controller()->view()->subviews().end(),
            [](auto& v) { return dynamic_cast<MultiPinQuizButton*>(v.get()) != nullptr; }))
        << "no bubble is left behind";
}

TEST(DragDropQuestions, TheSameSeedReplaysTheSameQuiz)
{
    // Builds a new world on each call, so the two runs have only the seed in common. Assertions
    // that return cannot be used in a lambda with a result, so a missing quiz yields an empty
    // list.
    auto draw = [] {
        DragDropWorld world;
        EXPECT_TRUE(world.started());
        auto quiz = world.start(false, 5);
        std::vector<std::string> drawn;
        if (!quiz)
            return drawn;
        drawn.push_back(quiz->currentQuestion()->part + "/" + quiz->currentQuestion()->view + "/" + quiz->currentQuestion()->rightPins[0].id);
        for (auto& q : quiz->partQuestions())
            drawn.push_back(q.part + "/" + q.view + "/" + q.rightPins[0].id);
        return drawn;
    };
    auto first = draw();
    // Without this check two empty lists would compare equal and the test would pass with no quiz
    // drawn.
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(draw(), first);
}

TEST(DragDropQuestions, OnAMirroredPictureTheMarkersAndTargetsMirrorAboutThePicturesWidth)
{
    for (bool tall : { false, true }) {
        SCOPED_TRACE(tall ? "tall screen" : "short screen");
        DragDropWorld world(tall);
        ASSERT_TRUE(world.started());
        auto quiz = world.start(false);
        ASSERT_NE(quiz, nullptr);
        // The centres are noted while the picture is still unmirrored. The comparison later goes
        // by index, so laying out again has to keep the pins in the same order.
        std::vector<CGPoint> before;
        for (auto& entry : quiz->pins())
            before.push_back(entry.pin->center());
        auto main = world.controller();
        // Mirroring is on only while postGenerated lays the question out again.
        main->setInverse(true);
        quiz->postGenerated();
        main->setInverse(false);
        for (size_t i = 0; i < before.size(); ++i) {
            auto& entry = quiz->pins()[i];
            // Only x is mirrored, and the width is read after this pass's world was built, because
            // it depends on the screen in use.
            EXPECT_DOUBLE_EQ(entry.pin->center().x, screenGeometry.viewWidth - before[i].x + 4);
            EXPECT_DOUBLE_EQ(entry.pin->center().y, before[i].y);
        }
        // The rule itself: a marker at x 100 lands at 224 on the short screen.
        if (!tall) {
            // This holds for a width of 320, so it is checked on the short screen only.
            EXPECT_EQ(screenGeometry.viewWidth - 100 + 4, 224);
        }
    }
}

} // namespace
