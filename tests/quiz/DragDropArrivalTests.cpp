// How a drag-and-drop question reaches the picture when its part is a
// coloured layer: the main screen is told which layer before the coloured
// display is asked for.

#include "DragDropWorld.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<XMLNode> firstColouredLayer()
{
    std::shared_ptr<XMLNode> found;
    for (auto& root : MainManager::center()->getParts()) {
        XMLNode::walkSubParts(root, [&](const std::shared_ptr<XMLNode>& part) {
            if (!found && Store::isColored(part))
                found = part;
            return found ? XMLNode::Walk::Stop : XMLNode::Walk::Into;
        });
    }
    return found;
}

TEST(DragDropArrival, AQuestionOnAColouredLayerNamesThatLayerBeforeAskingForTheColouredDisplay)
{
    DragDropWorld world;
    ASSERT_TRUE(world.started());
    auto quiz = world.start(false);
    ASSERT_NE(quiz, nullptr);
    ASSERT_TRUE(world.arrive());
    auto main = world.controller();
    auto layer = firstColouredLayer();
    ASSERT_NE(layer, nullptr) << "the demo content has a coloured layer";
    auto base = layer->parent() ? layer->parent()->parent() : nullptr;
    ASSERT_NE(base, nullptr);

    // The question now waits on that layer, as a drawn one would, and the
    // picture has reached the layer's part.
    quiz->currentQuestion()->part = *layer->getHeader();
    main->mainView()->goToPart(*base->getHeader(), false);
    ASSERT_TRUE(world.runUntil([&] { return world.idle() && MainManager::center()->currentPart() == base; }, 30));
    ASSERT_FALSE(main->mainView()->isColored());
    ASSERT_EQ(main->needPart(), nullptr);
    quiz->endAnimationChangePart();
    EXPECT_EQ(main->needPart(), layer);
    ASSERT_TRUE(world.runUntil([&] { return world.idle(); }, 20));
    EXPECT_TRUE(main->mainView()->isColored());
    EXPECT_EQ(MainManager::center()->coloredPart(), layer);
}

} // namespace
