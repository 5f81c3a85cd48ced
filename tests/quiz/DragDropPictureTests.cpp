// What the drag-and-drop board looks like: a picture at scale 2 of a question
// with its bubbles, one of them placed on its pin, for a person to look at.

#include "DragDropWorld.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "platform/graphics/CGImage.h"
#include "platform/host/HeadlessHost.h"
#include "quiz/MultiPinQuizButton.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DragDropPicture, BoardWithBubblesAtScaleTwo)
{
    DragDropWorld world(false, 2);
    ASSERT_TRUE(world.started());
    auto quiz = world.start(false);
    ASSERT_NE(quiz, nullptr);
    ASSERT_TRUE(world.arrive());
    const auto entries = quiz->pins();
    world.drop(*entries[0].button, *entries[0].bubble);
    world.settle();
    world.host().advance(0.5);
    auto image = world.host().render();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), 640u);
    EXPECT_TRUE(world.host().writePNG(world.outputFile("quiz-dragdrop-board.png")));
}

TEST(DragDropPicture, MarkedBoardAtScaleTwo)
{
    DragDropWorld world(true, 2);
    ASSERT_TRUE(world.started());
    auto quiz = world.start(true);
    ASSERT_NE(quiz, nullptr);
    ASSERT_TRUE(world.arrive());
    const auto entries = quiz->pins();
    world.drop(*entries[0].button, *entries[0].bubble);
    world.settle();
    world.drop(*entries[1].button, *entries[2].bubble);
    world.settle();
    world.drop(*entries[2].button, *entries[1].bubble);
    world.settle();
    world.drop(*entries[3].button, *entries[3].bubble);
    ASSERT_TRUE(world.runUntil([&] { return quiz->isAnswered(); }, 2));
    world.host().advance(1.0);
    EXPECT_TRUE(world.host().writePNG(world.outputFile("quiz-dragdrop-marked-tall.png")));
}

TEST(DragDropQuestionsWithAreas, ChosenSystemsBringTheirColouredLayers)
{
    DragDropWorld world(false, 1, "area");
    ASSERT_TRUE(world.started());
    ASSERT_TRUE(MainManager::center()->hasArea());
    auto leg = MainManager::center()->getPartWithName("Leg", nullptr);
    ASSERT_NE(leg, nullptr);
    auto layer = Store::coloredLayerPartForPart(leg);
    ASSERT_NE(layer, nullptr);
    world.handOver = world.fields();
    world.handOver.flags = { "Leg" };
    world.start(false);
    ASSERT_EQ(world.handOver.flags.size(), 2u) << "the hand-over comes back longer";
    EXPECT_EQ(world.handOver.flags[1], *layer->getHeader());
}

} // namespace
