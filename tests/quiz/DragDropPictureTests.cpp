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

using DragDropPicture = DragDropLiveQuestion;

TEST_F(DragDropPicture, BoardWithBubblesAtScaleTwo)
{
    // A fatal assertion inside begin only returns from begin. The wrapper ends the test too, so
    // the lines below do not run on a half-built world.
    ASSERT_NO_FATAL_FAILURE(begin(false, false, 2));
    dropAndSettle(0, 0);
    world->host().advance(0.5);
    auto image = world->host().render();
    ASSERT_NE(image, nullptr);
    // 320 points across at scale 2 give 640 pixels.
    EXPECT_EQ(CGImageGetWidth(image), 640u);
    EXPECT_TRUE(world->host().writePNG(world->outputFile("quiz-dragdrop-board.png")));
}

TEST_F(DragDropPicture, MarkedBoardAtScaleTwo)
{
    ASSERT_NO_FATAL_FAILURE(begin(true, true, 2));
    dropAndSettle(0, 0);
    // Bubbles 1 and 2 go to each other's targets, so the picture shows wrong marks beside the
    // right ones of 0 and 3.
    dropAndSettle(1, 2);
    dropAndSettle(2, 1);
    // The fourth placed bubble ends the question, so the test waits for the answered state instead
    // of settling this drop.
    world->drop(*entries[3].button, *entries[3].bubble);
    ASSERT_TRUE(world->runUntil([&] { return quiz->isAnswered(); }, 2));
    world->host().advance(1.0);
    EXPECT_TRUE(world->host().writePNG(world->outputFile("quiz-dragdrop-marked-tall.png")));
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
    // Replaces the flags that fields() filled in, so a second entry after the start can only have
    // been added on the way.
    world.handOver.flags = { "Leg" };
    world.start(false);
    // Must stop the test on failure, because the next line reads the second entry.
    ASSERT_EQ(world.handOver.flags.size(), 2u) << "the hand-over comes back longer";
    EXPECT_EQ(world.handOver.flags[1], *layer->getHeader());
}

} // namespace
