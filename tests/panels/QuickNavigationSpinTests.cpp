// The quick-navigation tab while the organ spins freely: its figure gives way
// to a turning spinner.

#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "panels/CNQuickNavigation.h"
#include "panels/MasterLeftView.h"
#include "panels/CUIImageViewSpec.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"

#include <gtest/gtest.h>

TEST(QuickNavigationSpin, AFreeSpinTurnsTheTabsSpinner)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto open = openNavigation(session);
    if (!open.panel->quickNavigationView() && open.panel->navButton())
        open.panel->navButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    auto tab = std::dynamic_pointer_cast<CNQuickNavigation>(open.panel->quickNavigationView());
    ASSERT_TRUE(tab);
    session.host().advance(1);
    ASSERT_FALSE(tab->activity()->isAnimating());

    ASSERT_FALSE(main->isPlay());
    main->makeRotation(40);
    ASSERT_TRUE(main->isPlay());
    EXPECT_TRUE(tab->activity()->isAnimating());
    session.host().advance(0.35);
    EXPECT_EQ(tab->activity()->alpha(), 1);
    EXPECT_EQ(tab->quickImage()->alpha(), 0) << "the figure gave way";

    // Once the spin has settled on a main view, the spinner stops there.
    main->stopPlayAnimation();
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
    session.host().advance(1);
    EXPECT_FALSE(tab->activity()->isAnimating());
    EXPECT_EQ(tab->activity()->alpha(), 0);
}
