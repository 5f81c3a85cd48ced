/*
 * Feeds small XML bodies into the shared MainManager and checks what it builds from them and how
 * the current part moves. Content goes in through load() or straight through callbackParser(), and
 * yields the root part and, where the content has them, systems and an area record. enterToPart,
 * setInPart and back then change the current part and its history: entering a direct sub-part
 * extends the history, a jump elsewhere leaves it alone, and back drops the last entry as long as
 * more than one is left. The steps of a test act on one shared manager, so their order matters.
 */
#include "ContentTest.h"

#include "content/Area.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Turns nodes into plain strings, so that a whole history compares in one line and a mismatch
// prints readable names. A null node becomes "(null)" and a node without a header "?", so both
// keep their place in the list.
std::vector<std::string> headers(const std::vector<std::shared_ptr<XMLNode>>& nodes)
{
    std::vector<std::string> result;
    for (auto& node : nodes)
        result.push_back(node ? node->header().value_or("?") : "(null)");
    return result;
}

using Headers = std::vector<std::string>;

}

using MainManagerTest = ContentTest;

TEST_F(MainManagerTest, StartUpMakesTheRootPartCurrent)
{
    load("body.xml");
    auto manager = MainManager::center();
    // Stops the test here unless there is exactly one system, because front() on an empty vector
    // is undefined.
    ASSERT_EQ(manager->systems().size(), 1u);
    auto system = manager->systems().front();
    EXPECT_EQ(system->name(), "Body");
    EXPECT_TRUE(system->isOn());
    EXPECT_FALSE(system->isLoaded());
    EXPECT_EQ(system->rootNode()->key(), "root");
    EXPECT_FALSE(system->rootNode()->parent());
    EXPECT_EQ(system->infopoints()->key(), "pointsinfo");
    EXPECT_FALSE(manager->hasArea());
    EXPECT_TRUE(manager->areas().empty());

    auto root = manager->rootPart();
    EXPECT_EQ(manager->currentPart(), root);
    EXPECT_EQ(headers(manager->historyParts()), Headers { "Body" });
    EXPECT_EQ(root->stringForKey("type"), "system");
    ASSERT_EQ(manager->getSystemsForDisplay().size(), 1u);
    auto systemNode = manager->getSystemsForDisplay().front();
    EXPECT_EQ(systemNode->header(), "Body");
    // The display node is a real member of the tree: it hangs under the current part as its last
    // child, so code that walks a part's children meets it too.
    EXPECT_EQ(systemNode->parent(), root);
    EXPECT_EQ(root->lastChild(), systemNode);
    EXPECT_EQ(manager->getNameOfArea(), "Body");
    EXPECT_EQ(manager->getMasterSrcOfArea(), "Body");
}

TEST_F(MainManagerTest, AreaContentBuildsAnAreaRecord)
{
    load("area.xml");
    auto manager = MainManager::center();
    EXPECT_TRUE(manager->hasArea());
    ASSERT_EQ(manager->areas().size(), 1u);
    EXPECT_EQ(manager->areas().front()->name(), "Velmora");
    EXPECT_EQ(manager->systems().front()->name(), "Leg");
    // The displayed name is taken from the system, Leg, although the area record itself is called
    // Velmora.
    EXPECT_EQ(manager->getNameOfArea(), "Leg");
}

TEST_F(MainManagerTest, ContentWithoutSkeletonBuildsNoSystem)
{
    bool notified = false;
    // The lambda keeps a reference to the local flag, so the observer must be removed before the
    // test ends; a later notification would write to a variable that no longer exists.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("kParserCallbackNotification", nullptr, [&](const NSNotification&) { notified = true; });
    auto document = parse("<root><part header=\"Body\"/></root>");
    MainManager::center()->callbackParser(document);
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
    EXPECT_FALSE(notified);
    EXPECT_TRUE(MainManager::center()->systems().empty());
    // A part directly under the root element is still found as root part, even though no system is
    // built and getParts() stays empty.
    EXPECT_EQ(MainManager::center()->rootPart()->header(), "Body");
    EXPECT_TRUE(MainManager::center()->getParts().empty());
}

TEST_F(MainManagerTest, EnteringAndGoingBackFollowTheHistory)
{
    load("body.xml");
    auto manager = MainManager::center();
    manager->enterToPart(part("Trunk"));
    EXPECT_EQ(manager->currentPart(), part("Trunk"));
    // The outer parentheses are needed because the preprocessor would take the comma inside the
    // braces as the start of another macro argument.
    EXPECT_EQ(headers(manager->historyParts()), (Headers { "Body", "Trunk" }));
    EXPECT_EQ(part("Trunk")->stringForKey("type"), "system");
    EXPECT_EQ(manager->getSystemsForDisplay().front()->header(), "Body");
    // Entering a part moves the display node from the old current part to the new one; its header
    // stays that of the system.
    EXPECT_EQ(manager->getSystemsForDisplay().front()->parent(), part("Trunk"));

    manager->enterToPart(part("Chest"));
    EXPECT_EQ(headers(manager->historyParts()), (Headers { "Body", "Trunk", "Chest" }));

    // Drops Chest from [Body, Trunk, Chest] and makes the new last entry, Trunk, current.
    manager->back();
    EXPECT_EQ(manager->currentPart(), part("Trunk"));
    EXPECT_EQ(headers(manager->historyParts()), (Headers { "Body", "Trunk" }));
    manager->back();
    EXPECT_EQ(manager->currentPart(), part("Body"));
    EXPECT_EQ(headers(manager->historyParts()), Headers { "Body" });
    EXPECT_EQ(headers(manager->getParts()), Headers { "Body" });
}

TEST_F(MainManagerTest, AJumpKeepsTheHistoryAndBackNeverLeavesNothingCurrent)
{
    load("body.xml");
    auto manager = MainManager::center();
    // Finger is not a direct sub-part of Body, so it becomes current without being added to the
    // history, and it does not get the "system" type that Trunk gets when it is entered.
    manager->enterToPart(part("Finger"));
    EXPECT_EQ(manager->currentPart(), part("Finger"));
    EXPECT_EQ(headers(manager->historyParts()), Headers { "Body" });
    EXPECT_FALSE(part("Finger")->stringForKey("type"));

    // The enclosing part of the jump (Hand) is not where the history returns.
    manager->back();
    EXPECT_EQ(manager->currentPart(), part("Body"));
    EXPECT_EQ(headers(manager->historyParts()), Headers { "Body" });
    // The system keeps its own note of the part it is in, which has to follow the current part on
    // the way back.
    EXPECT_EQ(manager->systems().front()->inPart(), part("Body"));
    EXPECT_EQ(manager->getSystemsForDisplay().size(), 1u);

    // Back at the root part stays there.
    manager->back();
    EXPECT_EQ(manager->currentPart(), part("Body"));
    EXPECT_EQ(headers(manager->historyParts()), Headers { "Body" });
}

TEST_F(MainManagerTest, AJumpBelowTheHistoryGoesBackToItsEnclosingPart)
{
    load("body.xml");
    auto manager = MainManager::center();
    manager->enterToPart(part("Arm"));
    // Arm extended the history to [Body, Arm]; the jump to Finger skips Hand and leaves it so.
    // Going back then removes Arm, not Finger.
    manager->enterToPart(part("Finger"));
    EXPECT_EQ(headers(manager->historyParts()), (Headers { "Body", "Arm" }));
    manager->back();
    // History [Body]; Finger's enclosing part Hand is not Body, so Body.
    EXPECT_EQ(manager->currentPart(), part("Body"));

    // setInPart builds the history from the enclosing parts instead of extending it, so Hand gets
    // Arm before it and back finds Arm.
    manager->setInPart("Hand");
    EXPECT_EQ(headers(manager->historyParts()), (Headers { "Body", "Arm", "Hand" }));
    manager->back();
    EXPECT_EQ(manager->currentPart(), part("Arm"));
}

TEST_F(MainManagerTest, SetInPartRebuildsTheHistory)
{
    load("body.xml");
    auto manager = MainManager::center();
    manager->setInPart("Trunk - L3");
    EXPECT_EQ(manager->currentPart(), part("Trunk - L3"));
    EXPECT_EQ(headers(manager->historyParts()), (Headers { "Body", "Trunk", "Trunk - L2", "Trunk - L3" }));

    // An unknown name changes neither the current part nor the history.
    manager->setInPart("No Such Part");
    EXPECT_EQ(manager->currentPart(), part("Trunk - L3"));
    EXPECT_EQ(headers(manager->historyParts()), (Headers { "Body", "Trunk", "Trunk - L2", "Trunk - L3" }));

    manager->setInPart("Body");
    EXPECT_EQ(headers(manager->historyParts()), Headers { "Body" });
    EXPECT_EQ(headers(manager->getParts()), Headers { "Body" });
}

TEST_F(MainManagerTest, PartsAreFoundByNameDepthFirst)
{
    auto document = parse(
        "<root><skeleton><part header=\"Body\"><parts><part header=\"A\"><parts><part header=\"Twin\" id=\"deep\"/></parts></part>"
        "<part header=\"Twin\" id=\"shallow\"/></parts></part></skeleton></root>");
    MainManager::center()->callbackParser(document);
    auto manager = MainManager::center();
    // The search finishes everything below A before it looks at A's sibling, so the deeper Twin
    // wins. A search level by level would return "shallow".
    EXPECT_EQ(manager->getPartWithName("Twin", nullptr)->aID(), "deep");
    EXPECT_EQ(manager->getPartWithName("Body", nullptr), manager->rootPart());
    // A given start node is not compared itself, just what lies below it. With null the root part
    // is included, as the line before shows.
    EXPECT_FALSE(manager->getPartWithName("Body", manager->rootPart()));
    EXPECT_FALSE(manager->getPartWithName("Nothing", nullptr));
}

TEST_F(MainManagerTest, PointsInfoListsOnlyPlacedPins)
{
    load("body.xml");
    auto manager = MainManager::center();
    auto& points = manager->getPointsInfo();
    // The keys come in a fixed order, so this comparison checks the order of the titles as well as
    // their presence.
    EXPECT_EQ(points.allKeys(), (std::vector<std::string> { "Heart", "Lung", "Liver", "Rib", "Nerve" }));
    EXPECT_EQ(points.objectForKey("Heart")->key(), "inode");
    // Liver's Latin title is empty and is left out.
    EXPECT_EQ(manager->getPointsInfoLatin().allKeys(), (std::vector<std::string> { "Cor", "Pulmo", "Costa", "Nervus" }));
    // The same title leads to two different nodes: the table holds the "inode" node, while
    // inodeByTitle returns the "point" node. An unknown title gives null.
    auto point = manager->inodeByTitle("Heart");
    ASSERT_TRUE(point);
    EXPECT_EQ(point->key(), "point");
    EXPECT_FALSE(manager->inodeByTitle("Spleen"));
}
