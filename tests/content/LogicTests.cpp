/*
 * Checks how Logic names and classifies views, and which turn it asks for when a view is wanted or
 * fingers swipe. The first tests need only a fresh Logic; the LogicTest ones load body.xml and
 * watch the requests that FakeMainController records in turns. The fake performs no turn, so the
 * exact view stays where the test put it, and what is still to come shows in needIndexView,
 * needIndexViewLast and needNameViewLast. The way round also depends on globalIndex, the shared
 * rotation step, which the tests set by hand.
 */
#include "ContentTest.h"

#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "platform/uikit/UITouch.h"

#include <gtest/gtest.h>

using Turns = std::vector<FakeMainController::Turn>;

TEST(LogicViews, TheFixedListNamesTwentyTwoViews)
{
    // This test has no fixture class, so it drops a Logic left by an earlier test itself.
    Logic::resetCenter();
    auto logic = Logic::center();
    struct Case {
        const char* name;
        int main;
    } cases[] = {
        { "Anterior", -1 }, { "Lateral", -1 }, { "Medial", -1 }, { "Posterior", -1 },
        { "Ant. Superior", 0 }, { "Lat. Superior", 1 }, { "Pos. Superior", 3 }, { "Med. Superior", 2 },
        { "Ant. Inferior", 0 }, { "Lat. Inferior", 1 }, { "Pos. Inferior", 3 }, { "Med. Inferior", 2 },
        { "Ant. Cross Section (Left)", 0 }, { "Ant. Trans Section (Bottom)", 0 },
        { "Lat. Cross Section (Left)", 1 }, { "Lat. Trans Section (Bottom)", 1 },
        { "Pos. Cross Section (Left)", 3 }, { "Pos. Trans Section (Bottom)", 3 },
        { "Med. Cross Section (Left)", 2 }, { "Med. Trans Section (Bottom)", 2 },
        { "Anterior Skin", -1 }, { "Anterior Xray", -1 },
    };
    ASSERT_EQ(logic->staticViews().size(), 22u);
    // The main column is a list index: 0 Anterior, 1 Lateral, 2 Medial, 3 Posterior, and -1 for
    // the four main views themselves and the two special ones at the end. Derived views are listed
    // with Pos. before Med., so index 6 gives 3 and index 7 gives 2.
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(logic->staticViews()[i], cases[i].name);
        EXPECT_EQ(logic->indexOfView(cases[i].name), i);
        EXPECT_EQ(logic->getIndexForView(cases[i].name), i);
        EXPECT_EQ(Logic::getMainView(i), cases[i].main) << cases[i].name;
        EXPECT_EQ(Logic::getMainViewFromSections(i), cases[i].main);
    }
    EXPECT_EQ(logic->indexOfView("Ant. Trans Section (Top)"), -1);
    EXPECT_EQ(Logic::getMainView(-1), -1);
    EXPECT_EQ(Logic::getMainView(22), -1);
    // A fresh Logic stands on Anterior; -1 means no previous view, no section position and no
    // pending target.
    EXPECT_EQ(logic->getIndex(), 0);
    EXPECT_EQ(logic->currentExactView(), "Anterior");
    EXPECT_EQ(logic->getPreIndex(), -1);
    EXPECT_EQ(logic->sectionPosition(), -1);
    EXPECT_EQ(logic->needIndexView(), -1);
    // The short form is the first three letters and exists only for the main views, 0 to 3.
    EXPECT_EQ(Logic::cutMajorViewName(0), "Ant");
    EXPECT_EQ(Logic::cutMajorViewName(3), "Pos");
    EXPECT_FALSE(Logic::cutMajorViewName(4));
    EXPECT_FALSE(Logic::cutMajorViewName(-1));
}

TEST(LogicViews, NamesAreClassifiedByTheirWords)
{
    Logic::resetCenter();
    auto logic = Logic::center();
    struct Case {
        const char* name;
        bool major, superior, inferior, cross, trans, bottomOrTop;
    } cases[] = {
        { "Lateral", true, false, false, false, false, false },
        { "Ant. Superior", false, true, false, false, false, false },
        { "Med. Inferior", false, false, true, false, false, false },
        { "Ant. Cross Section (Left)", false, false, false, true, false, false },
        { "Lat. Sagittal Section", false, false, false, true, false, false },
        { "Lat. Saggital Cut", false, false, false, true, false, false },
        { "Pos. Coronal Section", false, false, false, true, false, false },
        { "Ant. Trans Section (Bottom)", false, false, false, false, true, false },
        { "Ant. Trans Section (Top)", false, false, false, false, true, true },
        { "Ant. Trans Section (Bottom 2)", false, false, false, false, true, true },
        { "Anterior Skin", false, false, false, false, false, false },
    };
    // The groups exclude each other, except that bottomOrTop comes in addition to trans: it holds
    // for "(Top)" and "(Bottom 2)" but not for plain "(Bottom)". The spelling "Saggital" counts as
    // a cross section as well.
    for (auto& c : cases) {
        EXPECT_EQ(logic->isMajor(c.name), c.major) << c.name;
        EXPECT_EQ(Logic::isSuperiorHeder(c.name), c.superior) << c.name;
        EXPECT_EQ(Logic::isInferiorHeder(c.name), c.inferior) << c.name;
        EXPECT_EQ(logic->isCrossSection(c.name), c.cross) << c.name;
        EXPECT_EQ(logic->isTransSection(c.name), c.trans) << c.name;
        EXPECT_EQ(logic->isTransSectionBottomOrTop(c.name), c.bottomOrTop) << c.name;
    }
    EXPECT_TRUE(Logic::isSuperior(4));
    EXPECT_FALSE(Logic::isSuperior(8));
    EXPECT_TRUE(Logic::isInferior(11));
    EXPECT_FALSE(Logic::isInferior(12));
}

TEST(LogicViews, DistancesAreTakenInSinglePrecision)
{
    // The points are 3 apart in x and 4 in y, so 5 in a straight line. The y value falls from 5 to
    // 1 and still gives a positive 4.
    EXPECT_FLOAT_EQ(Logic::getDistanceBeetwenX({ 1, 5 }, { 4, 1 }), 3.0f);
    EXPECT_FLOAT_EQ(Logic::getDistanceBeetwenY({ 1, 5 }, { 4, 1 }), 4.0f);
    EXPECT_DOUBLE_EQ(Logic::distanceBetweenTwoPoints({ 1, 5 }, { 4, 1 }), 5.0);
}

class LogicTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        load("body.xml");
        // Fetched only after the base SetUp has dropped the old Logic; a pointer taken earlier
        // would belong to the dropped one.
        logic = Logic::center();
        // globalIndex is a global that outlives the test, so it is zeroed here and again in
        // TearDown.
        globalIndex = 0;
    }
    void TearDown() override
    {
        globalIndex = 0;
        ContentTest::TearDown();
    }
    void showExact(const std::string& exact, const std::string& selected, std::optional<std::string> previous = std::nullopt)
    {
        // Leaving out the previous view clears it, so no earlier way back remains.
        logic->setCurrentExactView(exact);
        logic->setSelectedView(selected);
        logic->setPreviousView(previous);
    }
    // Fingers down at `from`, then moved together to `to`.
    void swipe(CGPoint from, CGPoint to, int fingers = 1)
    {
        // The fingers share one start and one end point, and all are moved before the single
        // touchesMoved. No touchesEnded is sent: the move itself has to trigger the turn.
        UITouchSet touches;
        for (int i = 0; i < fingers; ++i) {
            auto touch = alloc_init<UITouch>();
            touch->moveTo(from);
            touches.addObject(touch);
        }
        logic->touchesBegan(touches, nullptr);
        for (auto& touch : touches)
            touch->moveTo(to);
        logic->touchesMoved(touches, nullptr);
    }

    std::shared_ptr<Logic> logic;
};

TEST_F(LogicTest, TurnsToTheOppositeMainViewGoOverANeighbour)
{
    // View 3, Posterior, lies opposite Anterior. Only the first turn is asked for, to a neighbour,
    // and 3 stays pending. At step 0 the way leads over Lateral, at step 9 over Medial.
    logic->goToView(3);
    EXPECT_EQ(controller->turns, (Turns { { "Anterior", "Lateral" } }));
    EXPECT_EQ(logic->needIndexView(), 3);

    controller->turns.clear();
    logic->removeNeeds();
    globalIndex = 9;
    logic->goToView(3);
    EXPECT_EQ(controller->turns, (Turns { { "Anterior", "Medial" } }));

    struct Case {
        const char* exact;
        int target;
        int16_t step;
        const char* first;
    } cases[] = {
        { "Lateral", 2, 0, "Anterior" }, { "Lateral", 2, 10, "Posterior" },
        { "Medial", 1, 26, "Posterior" }, { "Medial", 1, 27, "Anterior" },
        { "Posterior", 0, 18, "Lateral" }, { "Posterior", 0, 19, "Medial" },
        { "Anterior", 1, 0, "Lateral" },
    };
    // The first six cases are pairs that go to the opposite view at two steps with different ways
    // round, such as 26 and 27 from Medial to Lateral. The last case goes to a direct neighbour
    // and still records its target.
    for (auto& c : cases) {
        controller->turns.clear();
        showExact(c.exact, c.exact);
        globalIndex = c.step;
        logic->goToView(c.target);
        ASSERT_EQ(controller->turns.size(), 1u) << c.exact << " " << c.target;
        EXPECT_EQ(controller->turns[0].to, c.first) << c.exact << " at " << c.step;
        EXPECT_EQ(logic->needIndexView(), c.target);
    }
}

TEST_F(LogicTest, TheOwnMainViewTurnsBackOnlyBetweenSteps)
{
    controller->atMainView = true;
    logic->goToView(0);
    EXPECT_TRUE(controller->turns.empty());

    // The controller is no longer at the main view, so the same request now gives a turn from
    // Anterior to itself.
    controller->atMainView = false;
    globalIndex = 4;
    logic->goToView(0);
    EXPECT_EQ(controller->turns, (Turns { { "Anterior", "Anterior" } }));
    EXPECT_EQ(logic->needIndexView(), 0);
}

TEST_F(LogicTest, DerivedViewsAreReachedOverTheirMainView)
{
    // View 14 is "Lat. Cross Section (Left)", whose main view is 1. From Anterior the turn goes to
    // Lateral first, with 1 as the next target and 14 as the last. Once Lateral is shown, the
    // section is one turn away and nothing stays pending.
    logic->goToView(14);
    EXPECT_EQ(controller->turns, (Turns { { "Anterior", "Lateral" } }));
    EXPECT_EQ(logic->needIndexView(), 1);
    EXPECT_EQ(logic->needIndexViewLast(), 14);

    controller->turns.clear();
    logic->removeNeeds();
    showExact("Lateral", "Lateral");
    logic->goToView(14);
    EXPECT_EQ(controller->turns, (Turns { { "Lateral", "Lat. Cross Section (Left)" } }));
    EXPECT_EQ(logic->needIndexView(), -1);
    EXPECT_EQ(logic->needIndexViewLast(), -1);

    // From a section the first turn is the way back.
    controller->turns.clear();
    showExact("Lat. Cross Section (Left)", "Lat. Cross Section (Left)", "Lateral");
    logic->goToView(0);
    EXPECT_EQ(controller->turns, (Turns { { "Lat. Cross Section (Left)", "Lateral" } }));
}

TEST_F(LogicTest, AWayThatCannotStartLeavesNoPendingTarget)
{
    // A special view has no main view to turn over.
    logic->goToView(20);
    EXPECT_TRUE(controller->turns.empty());
    EXPECT_EQ(logic->needIndexView(), -1);
    EXPECT_EQ(logic->needIndexViewLast(), -1);

    // No previous view to go back over.
    showExact("Ant. Superior", "Ant. Superior");
    logic->goToView(1);
    EXPECT_TRUE(controller->turns.empty());
    EXPECT_EQ(logic->needIndexView(), -1);
}

TEST_F(LogicTest, NamedViewsResolveTheirMainView)
{
    EXPECT_EQ(logic->getMajorViewIndexOfView("Pos. Coronal"), 3);
    EXPECT_EQ(logic->getMajorViewIndexOfView("Deep Cut"), 1);
    // Derived views that name each other never reach a main view.
    EXPECT_EQ(logic->getMajorViewIndexOfView("Loop One"), -1);
    EXPECT_EQ(logic->getMajorViewIndexOfView("Unknown"), -1);
    // A name that cannot be resolved falls back on the previous view, here Medial with index 2.
    logic->setPreviousView("Medial");
    EXPECT_EQ(logic->getMajorViewIndexOfView("Unknown"), 2);
    EXPECT_EQ(logic->getMainViewName(), "Anterior");

    logic->goToViewByName("Loop One");
    EXPECT_TRUE(controller->turns.empty());
    EXPECT_FALSE(logic->needNameViewLast());

    // A view of the same main view is turned to directly.
    logic->goToViewByName("Ant. Cross Section (Left) Scan R40");
    EXPECT_EQ(controller->turns, (Turns { { "Anterior", "Ant. Cross Section (Left) Scan R40" } }));

    controller->turns.clear();
    // Deep Cut resolves to Lateral, which is not the view shown, so the turn goes there first and
    // the name waits in needNameViewLast.
    logic->goToViewByName("Deep Cut");
    EXPECT_EQ(controller->turns, (Turns { { "Anterior", "Lateral" } }));
    EXPECT_EQ(logic->needNameViewLast(), "Deep Cut");
    EXPECT_EQ(logic->needIndexView(), 1);
}

TEST_F(LogicTest, RotationStepsMapToMainViews)
{
    struct Case {
        int step;
        const char* view;
    } cases[] = { { 0, "Anterior" }, { 8, "Anterior" }, { 9, "Lateral" }, { 17, "Lateral" }, { 18, "Posterior" },
        { 26, "Posterior" }, { 27, "Medial" }, { 35, "Medial" } };
    // Nine steps belong to each main view: 17 / 9 is 1, Lateral, and 18 / 9 is 2, Posterior. This
    // is the order of the rotation, not that of the fixed list, where 2 is Medial.
    for (auto& c : cases) {
        logic->setSelectedView("Lateral");
        logic->updateCurrentView(c.step);
        EXPECT_EQ(logic->selectedView(), c.view) << c.step;
    }
    // One past the last step, 35: the view is still Medial and does not wrap round to Anterior.
    logic->updateCurrentView(36);
    EXPECT_EQ(logic->selectedView(), "Medial");
    logic->setSelectedView("Ant. Cross Section (Left)");
    logic->updateCurrentView(9);
    EXPECT_EQ(logic->selectedView(), "Ant. Cross Section (Left)");
}

TEST_F(LogicTest, ViewsOfTheShownPartBelongToTheCurrentMainView)
{
    EXPECT_EQ(logic->superiorViewHeaderForCurrentView(), "Ant. Superior");
    EXPECT_EQ(logic->inferiorViewHeaderForCurrentView(), "Ant. Inferior");
    EXPECT_EQ(logic->firstCrossSectionName(), "Ant. Cross Section (Left)");
    // The list's own trans section, although the part switches it off.
    EXPECT_EQ(logic->firstTransSectionName(), "Ant. Trans Section (Bottom)");
    // The position picks the trans section: -1, the fresh value, gave "(Bottom)" above, 0 gives
    // "(Top)" and 1 gives "(Bottom 2)".
    logic->setSectionPosition(0);
    EXPECT_EQ(logic->firstTransSectionName(), "Ant. Trans Section (Top)");
    logic->setSectionPosition(1);
    EXPECT_EQ(logic->firstTransSectionName(), "Ant. Trans Section (Bottom 2)");

    showExact("Lateral", "Lateral");
    EXPECT_EQ(logic->superiorViewHeaderForCurrentView(), "Lat. Superior");
    // Switched off.
    EXPECT_FALSE(logic->inferiorViewHeaderForCurrentView());
    EXPECT_EQ(logic->firstCrossSectionName(), "Lat. Cross Section (Left)");

    showExact("Ant. Superior", "Ant. Superior");
    EXPECT_FALSE(logic->superiorViewHeaderForCurrentView());
}

TEST_F(LogicTest, VerticalSwipesOpenSuperiorAndInferiorViews)
{
    // From 300 to 179 is 121 points up, and a vertical swipe needs more than 120. Moving up opens
    // the inferior view, moving down the superior one.
    swipe({ 100, 300 }, { 100, 179 });
    EXPECT_EQ(controller->turns, (Turns { { "Anterior", "Ant. Inferior" } }));
    EXPECT_TRUE(controller->touchesOff);
    EXPECT_EQ(controller->cancelScalpeCalls, 1);

    struct Case {
        const char* name;
        CGPoint to;
        int fingers;
        bool sectionZone;
        Turns turns;
    } cases[] = {
        { "exactly the threshold", { 100, 180 }, 1, false, {} },
        { "two fingers up", { 100, 179 }, 2, false, {} },
        { "down", { 100, 421 }, 1, false, { { "Anterior", "Ant. Superior" } } },
        { "down in a section zone", { 100, 421 }, 1, true, { { "Anterior", "Ant. Cross Section (Left)" } } },
        { "sideways in a section zone to a switched-off view", { 201, 300 }, 1, true, {} },
        { "sideways elsewhere", { 250, 300 }, 1, false, {} },
    };
    for (auto& c : cases) {
        controller->turns.clear();
        // A started turn leaves the touches off, and the next swipe would then be ignored.
        controller->touchesOff = false;
        controller->swipeOn = c.sectionZone;
        swipe({ 100, 300 }, c.to, c.fingers);
        EXPECT_EQ(controller->turns, c.turns) << c.name;
    }
    controller->turns.clear();
    controller->touchesOff = false;
    controller->swipeOn = true;
    logic->setSectionPosition(0);
    // 101 points to the left. With section position 0 the swipe leads to the "(Top)" section.
    swipe({ 100, 300 }, { -1, 300 });
    EXPECT_EQ(controller->turns, (Turns { { "Anterior", "Ant. Trans Section (Top)" } }));
}

TEST_F(LogicTest, SwipesAreIgnoredWhileTouchesAreOffOrZooming)
{
    // The swipes here are 200 points long, well over the threshold, so only the flags can stop
    // them; the same swipe does turn at the end.
    controller->touchesOff = true;
    swipe({ 100, 300 }, { 100, 100 });
    controller->touchesOff = false;
    logic->setChangeZoom(true);
    swipe({ 100, 300 }, { 100, 100 });
    logic->changeZoomOff();
    EXPECT_TRUE(controller->turns.empty());
    swipe({ 100, 300 }, { 100, 100 });
    EXPECT_EQ(controller->turns.size(), 1u);
}

TEST_F(LogicTest, SectionsAreLeftByALeftOrUpwardSwipe)
{
    struct Case {
        const char* name;
        CGPoint to;
        bool back;
    } cases[] = {
        { "left", { 99, 300 }, true }, { "up", { 200, 199 }, true }, { "right", { 301, 300 }, false },
        { "down", { 200, 401 }, false }, { "short", { 101, 300 }, false },
    };
    // In a section 101 points are enough and 99 are not, so the limit is lower than the 120 of a
    // vertical swipe in a main view. The turn goes to the previous view, which each case therefore
    // sets to Anterior.
    for (auto& c : cases) {
        controller->turns.clear();
        showExact("Ant. Cross Section (Left)", "Ant. Cross Section (Left)", "Anterior");
        swipe({ 200, 300 }, c.to);
        EXPECT_EQ(controller->turns, (c.back ? Turns { { "Ant. Cross Section (Left)", "Anterior" } } : Turns {})) << c.name;
    }
}

TEST_F(LogicTest, ASwipeThatStartsNoTurnGivesTheTouchesBack)
{
    // From a superior view the way back up is the main view, which is also
    // the selected one: no turn starts.
    showExact("Ant. Superior", "Anterior", "Anterior");
    swipe({ 100, 300 }, { 100, 100 });
    EXPECT_TRUE(controller->turns.empty());
    EXPECT_EQ(controller->cancelScalpeCalls, 1);
    EXPECT_FALSE(controller->touchesOff);
    // The start point has moved to the end of this swipe, from 300 to 100 in y, although no turn
    // began.
    EXPECT_EQ(logic->touchBegan(), (CGPoint { 100, 100 }));
}
