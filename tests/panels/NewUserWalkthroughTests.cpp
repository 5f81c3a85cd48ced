// The panels tried as a new user would, at the window's scale 2, with
// pictures written for looking at: open the index, type a few letters and
// pick a result; open the navigation panel's map and go to a part; mix two
// layers. The panels are opened as the tool menu opens them.

#include "PanelTestSupport.h"
#include "support/panels/IndexRowTitled.h"

#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "engine/CUIImageView.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/CNLayersView.h"
#include "panels/CNMap.h"
#include "panels/CNTreeNode.h"
#include "panels/MasterLeftView.h"
#include "panels/PanelPopover.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UITableView.h"

#include <gtest/gtest.h>

namespace {

std::optional<long> rowNamed(CNTreeNode& root, const std::string& value)
{
    const auto& flat = root.flattenElements();
    for (size_t i = 1; i < flat.size(); ++i) {
        if (flat[i]->value() == value)
            return static_cast<long>(i) - 1;
    }
    return std::nullopt;
}

} // namespace

TEST(NewUserWalkthrough, FindAPinGoToAPartMixTwoLayers)
{
    MainScreenSession session { "main", 2 };
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();

    // The index: type "fem", pick "Femur".
    auto index = openIndex(session);
    host.tap(session.windowPoint(*index.index->indexSearchBar(), CGPointMake(60, 15)));
    host.type("fem");
    host.advance(0.5);
    host.writePNG(panelOutputFile("walk-1-index-typed.png"));
    // "Search" puts the keyboard away.
    host.type("\n");
    host.advance(0.5);
    ASSERT_EQ(index.index->filteredListContent().size(), 4u);
    auto& table = *index.index->indexTableView();
    auto femur = indexRowTitled(*index.index, "Femur");
    ASSERT_TRUE(femur);
    host.advance(1.0);
    host.tap(rowPoint(session, table, *femur));
    host.advance(1.0);
    EXPECT_TRUE(index.popover->willDismiss());
    EXPECT_EQ(NSUserDefaults::standardUserDefaults().stringForKey("selectedTitleInIndex"), "Femur");
    host.writePNG(panelOutputFile("walk-2-index-picked.png"));

    // The map: go to "Head & Neck - L2".
    auto navigation = openNavigation(session);
    host.tap(session.windowPoint(*navigation.panel->mapButton(), CGPointMake(28, 15)));
    host.advance(1.0);
    auto map = navigation.panel->mapView();
    ASSERT_TRUE(map);
    host.writePNG(panelOutputFile("walk-3-map.png"));
    auto row = rowNamed(*map->treeNode(), "Head & Neck - L2");
    ASSERT_TRUE(row);
    host.tap(rowPoint(session, *map->mapTableView(), { 0, *row }));
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Head & Neck - L2" && session.idle(); }, 20));
    host.advance(2.0);
    EXPECT_EQ(currentHeader(), "Head & Neck - L2") << "the pin chosen in the index took the screen back";
    host.writePNG(panelOutputFile("walk-4-part.png"));

    // Mixing: the base part over layer 2, its slider dragged up.
    Store::instance()->globalSettingsData()["firstZoominAnimated"] = "false";
    auto panel = alloc_init<CNLayersView>(&CNLayersView::initWithFrame, CGRectMake(0, 0, 300, 80));
    auto popover = presentPanelInPopover(*main, std::static_pointer_cast<UIView>(panel), 1, panel->frame().size);
    host.advance(1.0);
    host.writePNG(panelOutputFile("walk-5-mixing.png"));
    auto slider = main->sliders()->at(0);
    ASSERT_TRUE(slider->isEnabled());
    CGPoint thumb = session.windowPoint(*slider, CGPointMake(slider->bounds().size.width / 2, slider->bounds().size.height / 2));
    host.drag(thumb, CGPointMake(thumb.x + 30, thumb.y));
    host.advance(0.5);
    EXPECT_GT(main->additionalLayer()->alpha(), 0.5);
    host.writePNG(panelOutputFile("walk-6-mixing-dragged.png"));
    popover->dismissAnimated(true);
    host.advance(1.0);
    host.writePNG(panelOutputFile("walk-7-mixed.png"));
}
