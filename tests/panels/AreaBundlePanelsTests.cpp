// The panels on the reduced demo bundle with areas: the index lists, the
// parts map (layers listed, the I/O map and the coloured layer left out), and
// the merging panel's rows along the chain of last sub-parts.

#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/CNLayersView.h"
#include "panels/CNMap.h"
#include "panels/CNTreeNode.h"
#include "panels/MasterLeftView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UITableView.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(AreaBundlePanels, IndexMapAndMergingPanel)
{
    MainScreenSession session { "area" };
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(MainManager::center()->hasArea());
    auto main = session.controller();
    auto& host = session.host();

    auto index = openIndex(session);
    EXPECT_EQ(index.index->arrayEng().size(), MainManager::center()->getPointsInfo().count());
    EXPECT_FALSE(index.index->displayList().empty());
    for (const auto& section : index.index->displayList()) {
        for (const auto* row : section.timeZones)
            EXPECT_EQ(firstGrapheme(row->title), section.letter);
    }
    index.popover->dismissAnimated(false);
    host.advance(0.5);

    auto navigation = openNavigation(session);
    host.tap(session.windowPoint(*navigation.panel->mapButton(), CGPointMake(28, 15)));
    host.advance(0.8);
    auto map = navigation.panel->mapView();
    ASSERT_TRUE(map);
    std::vector<std::string> values;
    for (auto* node : map->treeNode()->flattenElements())
        values.push_back(node->value());
    EXPECT_EQ(values, (std::vector<std::string> { "Root", "Leg", "Leg - L2", "Leg - L3", "Leg - L4", "Thigh", "Calf" }));
    auto selected = map->mapTableView()->indexPathForSelectedRow();
    ASSERT_TRUE(selected);
    EXPECT_EQ(treeNodeForRow(*map->treeNode(), selected->row)->value(), currentHeader());
    navigation.popover->dismissAnimated(false);
    host.advance(0.5);

    main->mainView()->goToPart("Leg - L2");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Leg - L2" && session.idle(); }, 15));
    auto panel = alloc_init<CNLayersView>(&CNLayersView::initWithFrame, CGRectMake(0, 0, 300, 80));
    std::vector<std::string> levels;
    for (const auto& level : panel->parts())
        levels.push_back(level->header().value_or(""));
    // The base part is dropped by the content's setting; the chain follows
    // the layers, not the parts listed after them.
    EXPECT_EQ(levels, (std::vector<std::string> { "Leg - L2", "Leg - L3", "Leg - L4" }));
    ASSERT_TRUE(panel->indexOfBasePart());
    auto current = main->switchers()->at(static_cast<size_t>(*panel->indexOfBasePart()));
    EXPECT_TRUE(current->isOn());
    EXPECT_FALSE(current->isEnabled());
    for (const auto& level : panel->parts())
        EXPECT_FALSE(Store::isColored(level)) << "the chain looks through the coloured layer";
}
