// The navigation panel and its parts map on the main screen of the reduced
// demo bundle, on the virtual clock: the remembered tab, the map's tree
// without coloured layers and I/O maps, the current part's row after a
// move, a tapped row taking the picture to its part, and closed branches
// opened to reach the current part.

#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNMap.h"
#include "panels/CNTreeNode.h"
#include "panels/MasterLeftController.h"
#include "panels/MasterLeftView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITableView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the navigation panel and its parts map through taps, drags and clock steps, then checks
// the table, the tree and the current part. The map's tree is read as a flat list of nodes that
// starts with the root; the root has no row of its own, so a node's row is its flat index minus
// one. Most checks depend on the clock: the tests advance it past fades and panel closing, or run
// until the main screen is idle, before they look. The tab last open is held in the shared Logic
// object, so it carries over from one panel to the next.
std::vector<std::string> flatValues(CNTreeNode& root)
{
    std::vector<std::string> values;
    for (auto* node : root.flattenElements())
        values.push_back(node->value());
    return values;
}

// Turns a node's title into its table row, or nullopt if no node below the root has it. "Body" at
// flat index 1 gives row 0. The row holds only while the tree's open branches stay as they were,
// so look it up again after a change.
std::optional<long> rowNamed(CNTreeNode& root, const std::string& value)
{
    auto values = flatValues(root);
    auto at = std::find(values.begin() + 1, values.end(), value);
    if (at == values.end())
        return std::nullopt;
    return static_cast<long>(at - values.begin()) - 1;
}

// Builds a part element holding a "parts" element, which in turn holds the sub-parts; the "parts"
// element is there even when it is empty. The parent link and the child list are set separately,
// so each level needs both.
std::shared_ptr<XMLNode> part(const std::string& header, std::vector<std::shared_ptr<XMLNode>> subParts = {})
{
    auto element = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("part"));
    element->dattributes().set("header", header);
    auto parts = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("parts"));
    parts->setParent(element);
    element->children().push_back(parts);
    for (auto& sub : subParts) {
        sub->setParent(parts);
        parts->children().push_back(sub);
    }
    return element;
}

class NavigationPanel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.started()); }
    // The centre is taken in the view's own coordinates and converted, because the host taps at
    // window points.
    void tapView(UIView& view)
    {
        session.host().tap(session.windowPoint(view, CGPointMake(view.bounds().size.width / 2, view.bounds().size.height / 2)));
    }
    // Opens the navigation panel on its Map page; the map, once built.
    std::shared_ptr<CNMap> openMap(OpenNavigation& open)
    {
        // The caller's OpenNavigation is filled in, so the test can go on using the panel and
        // popover after the map is returned.
        open = openNavigation(session);
        tapView(*open.panel->mapButton());
        // Long enough for a newly made map to finish fading in.
        session.host().advance(0.8);
        return open.panel->mapView();
    }
    MainScreenSession session { "main" };
};

// The segment's own picture looks blue (chosen) at a point inside its
// rounded edge, clear of the title.
bool showsChosenLook(MainScreenSession& session, UIView& segment)
{
    auto screen = session.host().render();
    CGPoint at = session.windowPoint(segment, CGPointMake(6, segment.bounds().size.height / 2));
    auto pixel = screen->pixelAt(static_cast<size_t>(at.x), static_cast<size_t>(at.y));
    // Blue must lead red by more than 80: with red at 100, blue has to be at least 181. A grey or
    // white pixel, whose channels are about equal, does not pass.
    return pixel.blue > pixel.red + 80;
}

} // namespace

TEST_F(NavigationPanel, TheChosenTabLooksChosen)
{
    // False makes the panel open on "Nav", whatever tab was remembered before.
    Logic::center()->setNavState(false);
    auto open = openNavigation(session);
    auto& nav = *open.panel->navButton();
    auto& map = *open.panel->mapButton();
    EXPECT_TRUE(showsChosenLook(session, nav));
    EXPECT_FALSE(showsChosenLook(session, map));

    tapView(map);
    session.host().advance(0.6);
    EXPECT_FALSE(showsChosenLook(session, nav));
    EXPECT_TRUE(showsChosenLook(session, map));
    open.popover->dismissAnimated(false);
    session.host().advance(1);
}

TEST_F(NavigationPanel, OpensOnTheTabItWasClosedOn)
{
    auto& host = session.host();
    auto first = openNavigation(session);
    EXPECT_EQ(first.panel->activeSegment(), MasterLeftView::kNavTag);
    EXPECT_TRUE(first.panel->navButton()->isSelected());
    EXPECT_EQ(first.panel->quickNavigationView()->alpha(), 1) << "shown at once, without a fade";
    EXPECT_FALSE(first.panel->mapView());

    tapView(*first.panel->mapButton());
    auto map = first.panel->mapView();
    ASSERT_TRUE(map);
    host.advance(0.2);
    // The presentation alpha is the value on screen during the animation, so it lies between 0 and
    // 1 at 0.2 s. By 0.7 s the fade is over.
    EXPECT_GT(map->presentationAlpha(), 0);
    EXPECT_LT(map->presentationAlpha(), 1) << "a map made later fades in";
    host.advance(0.5);
    EXPECT_EQ(map->alpha(), 1);
    EXPECT_EQ(first.panel->quickNavigationView()->alpha(), 0);

    // Pressing the open segment again changes nothing.
    host.advance(0.6);
    tapView(*first.panel->mapButton());
    // Compares the map object itself: a second press must not build a new one.
    EXPECT_EQ(first.panel->mapView(), map);
    EXPECT_TRUE(first.panel->mapButton()->isSelected());

    host.advance(0.6);
    tapView(*first.panel->closeButton());
    host.advance(1.0);
    EXPECT_TRUE(first.popover->willDismiss());
    EXPECT_FALSE(first.popover->superview());
    // True stands for the map tab, and the next panel reads it when it opens.
    EXPECT_TRUE(Logic::center()->navState());

    auto second = openNavigation(session);
    EXPECT_EQ(second.panel->activeSegment(), MasterLeftView::kMapTag);
    ASSERT_TRUE(second.panel->mapView());
    EXPECT_EQ(second.panel->mapView()->alpha(), 1);
    // The page that is not open is not made in advance, so here the quick navigation view is still
    // missing.
    EXPECT_FALSE(second.panel->quickNavigationView());

    // A memory warning frees the map only while "Nav" is open.
    auto controller = std::dynamic_pointer_cast<MasterLeftController>(second.popover->contentViewController());
    ASSERT_TRUE(controller);
    controller->didReceiveMemoryWarning();
    EXPECT_TRUE(second.panel->mapView());
    tapView(*second.panel->navButton());
    host.advance(0.6);
    controller->didReceiveMemoryWarning();
    EXPECT_FALSE(second.panel->mapView());

    // Disabling also takes away the selected look. Enabling brings it back for the open segment,
    // which is "Nav" after the tap above.
    second.panel->enableButtons(false);
    EXPECT_FALSE(second.panel->navButton()->isSelected());
    EXPECT_FALSE(second.panel->mapButton()->isEnabled());
    second.panel->enableButtons(true);
    EXPECT_TRUE(second.panel->navButton()->isSelected());
    EXPECT_FALSE(second.panel->mapButton()->isSelected());
}

TEST_F(NavigationPanel, MapLeavesOutColouredLayersAndIOMapsAndLiftsTheirSubParts)
{
    auto open = openNavigation(session);
    tapView(*open.panel->mapButton());
    session.host().advance(0.6);
    auto map = open.panel->mapView();
    ASSERT_TRUE(map);
    auto values = flatValues(*map->treeNode());
    EXPECT_EQ(values[1], "Body");
    for (const char* hidden : { "Upper Leg - IO Map", "Upper Leg - L2 Colored" })
        EXPECT_EQ(std::find(values.begin(), values.end(), hidden), values.end()) << hidden;
    EXPECT_NE(std::find(values.begin(), values.end(), "Upper Leg - L3"), values.end());
    // Each listed node except the root has one row.
    EXPECT_EQ(map->mapTableView()->numberOfRowsInSection(0), static_cast<long>(values.size()) - 1);

    // Sub-parts of a coloured layer or an I/O map go under the nearest listed part.
    auto tiny = part("Top", { part("Top - L2", { part("Top - L2 Colored", { part("Inner") }) }), part("Top - IO Map", { part("Deep") }) });
    auto root = alloc_init<CNTreeNode>(&CNTreeNode::initWithValue, std::string("Root"));
    // The part passed in gets no node itself; only what lies below it is added. "Inner" moves up
    // from the coloured layer to "Top - L2", while "Deep" has no listed part above it except the
    // root's own and lands directly under the root.
    map->createTree(tiny, root);
    EXPECT_EQ(flatValues(*root), (std::vector<std::string> { "Root", "Top - L2", "Inner", "Deep" }));
    EXPECT_EQ(root->findNode("Inner")->parent()->value(), "Top - L2");
    EXPECT_EQ(root->findNode("Deep")->parent().get(), root.get());
}

TEST_F(NavigationPanel, MapFollowsTheCurrentPartAndGoesToATappedOne)
{
    auto main = session.controller();
    auto& host = session.host();
    // The move comes before the panel opens, so the map has to find the current part while it is
    // being built.
    main->mainView()->goToPart("Trunk");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Trunk" && session.idle(); }, 15));

    OpenNavigation open;
    auto map = openMap(open);
    ASSERT_TRUE(map);
    auto& table = *map->mapTableView();
    auto trunkRow = rowNamed(*map->treeNode(), "Trunk");
    ASSERT_TRUE(trunkRow);
    // The map's own record of the row and the table's selection are checked separately, since they
    // are held in two places.
    EXPECT_EQ(map->lastPath(), NSIndexPath::indexPathForRow(*trunkRow, 0));
    EXPECT_EQ(table.indexPathForSelectedRow(), NSIndexPath::indexPathForRow(*trunkRow, 0));

    // The user closes the branch holding the current part; following the
    // part opens it again and selects the row.
    host.advance(0.6);
    // Row 0 is "Body", the branch around all other rows, so closing it leaves a single row.
    auto bodyCell = std::dynamic_pointer_cast<MyTreeViewCell>(table.cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(bodyCell);
    bodyCell->touchUpCell();
    host.advance(0.8);
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    map->updateSelectedCell();
    host.advance(2.0);
    EXPECT_GT(table.numberOfRowsInSection(0), 1);
    // The row number found earlier is valid again because the reopened branch shows the same rows
    // above "Trunk".
    EXPECT_EQ(map->lastPath(), NSIndexPath::indexPathForRow(*trunkRow, 0));
    EXPECT_FALSE(map->needScrollToCell());

    // Tapping the current part's row changes nothing; the row of the part
    // that holds it goes back; another row goes into that part.
    tapRow(table, { 0, *trunkRow });
    host.advance(0.3);
    EXPECT_FALSE(open.popover->willDismiss());
    auto spineRow = rowNamed(*map->treeNode(), "Spine");
    ASSERT_TRUE(spineRow);
    // The row must be on screen before its point is worked out, or the tap would miss it.
    // Scrolling without animation puts it there at once.
    table.scrollToRowAtIndexPath({ 0, *spineRow }, UITableViewScrollPositionMiddle, false);
    host.advance(0.1);
    host.tap(rowPoint(session, table, { 0, *spineRow }));
    host.advance(0.3);
    EXPECT_TRUE(open.popover->willDismiss()) << "the panel closes 0.15 s after the tap";
    EXPECT_FALSE(open.panel->isUserInteractionEnabled());
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Spine" && session.idle(); }, 15));
}

TEST_F(NavigationPanel, MapRefusesATapWhileThePictureMoves)
{
    auto main = session.controller();
    auto& host = session.host();
    OpenNavigation open;
    auto map = openMap(open);
    auto chest = rowNamed(*map->treeNode(), "Chest");
    ASSERT_TRUE(chest);
    main->mainView()->goToPart("Arm & Shoulder");
    host.advance(0.05);
    // Makes sure the move is still running at 0.05 s; otherwise the tap would be an ordinary one
    // and the test would prove nothing.
    ASSERT_TRUE(main->mainView()->busy());
    tapRow(*map->mapTableView(), { 0, *chest });
    // Twice the 0.15 s after which an accepted tap closes the panel.
    host.advance(0.3);
    EXPECT_FALSE(open.popover->willDismiss());
    EXPECT_TRUE(open.panel->isUserInteractionEnabled()) << "a refused tap gives the panel its touches back";
    // The move under way still ends at its own part, not at "Chest".
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Arm & Shoulder" && session.idle(); }, 15));
}

// A long title deep in the tree, out of view when the map opens: a flick
// down the table brings it in, and once the table has stopped the table is
// wide enough for every label it shows.
TEST_F(NavigationPanel, MapWidensForLongLabelsAFlickBringsIntoView)
{
    auto& host = session.host();
    OpenNavigation open;
    auto map = openMap(open);
    ASSERT_TRUE(map);
    auto& table = *map->mapTableView();
    auto& root = *map->treeNode();
    auto* last = root.flattenElements().back();
    auto longTitle = alloc_init<CNTreeNode>(&CNTreeNode::initWithValue, std::string("A part with a title far too long for the panel"));
    last->addChild(longTitle);
    // The flat list is cached, so it has to be rebuilt before the table reloads, or the added node
    // would have no row.
    root.flattenElementsWithCacheRefresh(true);
    table.reloadData();
    table.setContentOffset(CGPointZero);
    map->updateScrollView();
    host.advance(0.6);
    // The new node is the last element. With 40 elements it has index 39, and leaving out the root
    // makes it row 38.
    long longRow = static_cast<long>(root.flattenElements().size()) - 2;
    auto visibleRows = table.indexPathsForVisibleRows();
    // The long row must start out of view; if it were already visible, the flick would not be what
    // brings it in.
    ASSERT_EQ(std::find(visibleRows.begin(), visibleRows.end(), NSIndexPath::indexPathForRow(longRow, 0)), visibleRows.end());

    // A null target view gives window coordinates, which the host's drag needs.
    CGRect box = table.convertRectToView(table.bounds(), nullptr);
    // The finger goes from 20 points above the bottom edge to 20 below the top in 0.1 s, fast
    // enough to leave the table decelerating.
    host.drag({ CGRectGetMidX(box), CGRectGetMaxY(box) - 20 }, { CGRectGetMidX(box), CGRectGetMinY(box) + 20 }, 0.1, 5);
    // Both states must be over, as the table scrolls on after the finger lifts.
    ASSERT_TRUE(session.runUntil([&] { return !table.isDecelerating() && !table.isDragging(); }, 5));
    host.advance(0.6);
    visibleRows = table.indexPathsForVisibleRows();
    ASSERT_NE(std::find(visibleRows.begin(), visibleRows.end(), NSIndexPath::indexPathForRow(longRow, 0)), visibleRows.end());
    for (const auto& cell : table.visibleCells()) {
        auto tree = std::dynamic_pointer_cast<MyTreeViewCell>(cell);
        ASSERT_TRUE(tree);
        // A label ending exactly at the table's width still passes.
        EXPECT_LE(CGRectGetMaxX(tree->valueLabel()->frame()), table.frame().size.width) << tree->valueLabel()->text() << " is cut at the table's edge";
    }
    EXPECT_TRUE(host.writePNG(panelOutputFile("map-after-flick.png")));
}
