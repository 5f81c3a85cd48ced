// The application shell as a user meets it: the tool menu slides out, the
// breadcrumb bar follows a walk down the parts and its crumbs lead back up,
// the share command saves the captioned picture, and the info bar's buttons
// open their screens.

#include "WalkBundle.h"
#include "WalkthroughShots.h"

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "ToolMenuDriver.h"

#include "app/CNInfoBar.h"
#include "app/CNNavigationBar.h"
#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "catalogue/InfoViewController.h"
#include "kit/popover/CNPopoverView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/UIActivityViewController.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(EndToEnd, ShellBreadcrumbShareAndInfoBar)
{
    MainScreenSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    setenv("XDG_PICTURES_DIR", session.home().file("Pictures").c_str(), 1);
    auto main = session.controller();
    auto& host = session.host();
    ToolMenuDriver driver(session);
    WalkthroughShots shot(host, "3-shell");
    auto bar = main->cNavigationBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->items().size(), 1u) << "only the home crumb on the whole body";

    driver.openMenu();
    EXPECT_TRUE(main->menu()->isOpen());
    shot("tool-menu-open");
    driver.tapView(*main->menu()->openControll());
    EXPECT_FALSE(main->menu()->isOpen());

    // Down to the patella by name: the bar shows the way there.
    driver.goTo("Patella");
    ASSERT_TRUE(driver.settled());
    std::vector<std::string> titles;
    for (auto& crumb : bar->items())
        if (!crumb->isFirst())
            titles.push_back(crumb->title());
    EXPECT_EQ(titles, currentPath());
    EXPECT_EQ(bar->lastItem()->subtitle(), "Anterior");
    shot("breadcrumb-on-patella");

    // The home crumb leads back to the whole body.
    auto home = bar->items().front();
    host.tap(session.windowPoint(*home, { 15, 18 }));
    ASSERT_TRUE(session.runUntil([&] { return currentPath().empty(); }, 30)) << "stopped at " << currentHeader();
    ASSERT_TRUE(driver.settled());
    host.advance(1);
    EXPECT_EQ(bar->items().size(), 1u);
    shot("home-crumb-back-to-body");

    // Share from the tool menu: the sheet saves the picture and its caption.
    driver.tapItem("Share");
    auto sheet = std::dynamic_pointer_cast<UIActivityViewController>(main->shareSheet());
    ASSERT_TRUE(sheet);
    shot("share-sheet");
    sheet->savePicture();
    host.advance(1);
    // The save says where the picture went; OK puts the word away.
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->title(), "Picture Saved");
    shot("picture-saved");
    alerts.front()->tapButtonAtIndex(alerts.front()->cancelButtonIndex());
    host.advance(0.5);
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
    ASSERT_FALSE(sheet->saveResult().picturePath.empty());
    auto saved = UIImage::imageWithContentsOfFile(sheet->saveResult().picturePath);
    ASSERT_TRUE(saved) << sheet->saveResult().picturePath;
    EXPECT_GT(saved->size().width, 100);
    EXPECT_FALSE(main->shareSheet());
    EXPECT_FALSE(main->menu()->itemNamed(NSLocalizedString("Share"))->isSelected());

    // The info bar: information, then help.
    auto info = main->infoBar();
    ASSERT_TRUE(info);
    driver.tapView(*info->infoButton());
    auto popover = info->popoverView();
    ASSERT_TRUE(popover);
    auto panel = std::dynamic_pointer_cast<InfoViewController>(popover->contentViewController());
    ASSERT_TRUE(panel);
    shot("info-bar-information");
    driver.tapView(*panel->closeButton());
    EXPECT_FALSE(info->popoverView());
    driver.tapView(*info->helpButton());
    ASSERT_TRUE(main->helpView());
    shot("info-bar-help");
    unsetenv("XDG_PICTURES_DIR");
}
