// The panel inside the "Choose views to be loaded" question: every switch it
// shows carries a name on its row.

#include "app/SelectViewBeforeMerge.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwitch.h"

#include <gtest/gtest.h>

TEST(MergeChoicePanel, EverySwitchIsNamedAndTheMainViewsStandOnAndFixed)
{
    HeadlessHost host;
    auto panel = SelectViewBeforeMerge::panelWithOwner(nullptr);
    for (int set = 1; set <= 4; ++set)
        panel->showSet(set, set != 3, set == 2);

    auto& subviews = panel->view()->subviews();
    int switches = 0;
    for (auto& view : subviews) {
        auto* toggle = dynamic_cast<UISwitch*>(view.get());
        if (!toggle)
            continue;
        ++switches;
        // Rows are 30 points high; the switch is scaled about its centre.
        int row = static_cast<int>(toggle->center().y / 30);
        std::string name;
        for (auto& other : subviews) {
            auto* label = dynamic_cast<UILabel*>(other.get());
            if (label && static_cast<int>(label->frame().origin.y / 30) == row && name.empty())
                name = label->text();
        }
        EXPECT_FALSE(name.empty()) << "the switch tagged " << toggle->tag() << " has no name";
    }
    EXPECT_EQ(switches, 5);
    auto* main = dynamic_cast<UISwitch*>(panel->view()->viewWithTag(-1));
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isOn());
    EXPECT_FALSE(main->isEnabled());
}
