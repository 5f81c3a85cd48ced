// The navigation panels as a user meets them: the index searched by a few
// letters leads to a pin on another view; the navigation panel's thumbnails
// turn the organ to a view, and its map leads to a part.

#include "WalkBundle.h"
#include "WalkthroughShots.h"

#include "PartPictures.h"
#include "ToolMenuDriver.h"
#include "pins/PinsSession.h"
#include "support/panels/IndexRowTitled.h"

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/CNMap.h"
#include "panels/CNQuickNavigation.h"
#include "panels/CNTreeNode.h"
#include "panels/CNViewButton.h"
#include "panels/MasterLeftView.h"
#include "pins/Pins.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITextField.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

CGPoint middleOfRow(MainScreenSession& session, UITableView& table, NSIndexPath row)
{
    CGRect rect = table.rectForRowAtIndexPath(row);
    return session.windowPoint(table, CGPointMake(CGRectGetMidX(rect), CGRectGetMidY(rect)));
}

} // namespace

TEST(EndToEnd, PanelsIndexSearchMapAndQuickNavigation)
{
    PinsSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    ToolMenuDriver driver(session);
    WalkthroughShots shot(host, "4-panels");

    // The index: "bice" narrows the list; the row leads to the pin, on the
    // lateral view, with its title bubble open.
    driver.tapItem("Index");
    auto index = main->indexView();
    ASSERT_TRUE(index);
    host.tap(session.windowPoint(*index->indexSearchBar(), CGPointMake(60, 15)));
    host.type("bice");
    host.advance(0.5);
    host.type("\n");
    host.advance(1.0);
    auto row = indexRowTitled(*index, "Biceps Brachii");
    ASSERT_TRUE(row);
    EXPECT_LE(index->filteredListContent().size(), 3u) << "the search narrowed the list";
    shot("index-searched");
    host.tap(middleOfRow(session, *index->indexTableView(), *row));
    host.advance(1.0);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("selectedTitleInIndex"), "Biceps Brachii");
    auto pins = Pins::center();
    ASSERT_TRUE(session.runUntil([&] {
        return pins->pinHint() && pins->pinHint()->alpha() == 1 && pins->titleLabelPinEditable() && pins->titleLabelPinEditable()->text() == "Biceps Brachii";
    }, 30));
    host.advance(1);
    EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
    EXPECT_TRUE(main->isDisplayPins());
    shot("pin-from-the-index");

    // Quick navigation: the posterior thumbnail turns the organ there.
    driver.tapItem("Navigation");
    auto panel = main->masterLeftSide();
    ASSERT_TRUE(panel);
    if (!panel->quickNavigationView())
        driver.tapView(*panel->navButton());
    auto quick = std::dynamic_pointer_cast<CNQuickNavigation>(panel->quickNavigationView());
    ASSERT_TRUE(quick);
    host.advance(1);
    std::shared_ptr<CNViewButton> posterior;
    for (auto& button : quick->shownButtons())
        if (button->viewHeader() == "Posterior")
            posterior = button;
    ASSERT_TRUE(posterior);
    shot("quick-navigation");
    quick->viewsContainer()->setContentOffset({ 0, posterior->frame().origin.y });
    host.advance(0.5);
    driver.tapView(*posterior);
    ASSERT_TRUE(session.runUntil([&] { return Logic::center()->currentExactView() == "Posterior" && session.idle(); }, 30));
    host.advance(1);
    shot("turned-to-posterior");

    // The map: a row of the parts tree leads to that part.
    driver.tapItem("Navigation");
    panel = main->masterLeftSide();
    ASSERT_TRUE(panel);
    driver.tapView(*panel->mapButton());
    auto map = panel->mapView();
    ASSERT_TRUE(map);
    std::optional<long> headRow;
    const auto& flat = map->treeNode()->flattenElements();
    for (size_t i = 1; i < flat.size(); ++i)
        if (flat[i]->value() == "Head & Neck - L2")
            headRow = static_cast<long>(i) - 1;
    ASSERT_TRUE(headRow);
    shot("map");
    host.tap(middleOfRow(session, *map->mapTableView(), { 0, *headRow }));
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Head & Neck - L2" && session.idle(); }, 30)) << "stopped at " << currentHeader();
    host.advance(2);
    EXPECT_EQ(currentHeader(), "Head & Neck - L2");
    shot("part-from-the-map");
}
