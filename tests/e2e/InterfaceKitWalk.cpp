// The interface kit as a user meets it on the main screen: the tool menu's
// ear, the app's popover (opened by a command, closed by a touch beside it)
// and the half-second touch debounce that swallows a second tap too soon.

#include "WalkBundle.h"
#include "WalkthroughShots.h"

#include "MainScreenSession.h"
#include "ToolMenuDriver.h"

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "kit/categories/UIControlAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"

#include <gtest/gtest.h>

TEST(EndToEnd, InterfaceKitMenuPopoverAndDebounce)
{
    MainScreenSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    ToolMenuDriver driver(session);
    WalkthroughShots shot(host, "1-interface-kit");
    shot("start");

    // The index opens in the app's popover, wholly on the screen.
    driver.tapItem("Index");
    auto popover = main->popoverView();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->superview());
    CGRect frame = popover->convertRectToView(popover->bounds(), nullptr);
    EXPECT_TRUE(CGRectContainsRect(main->view()->bounds(), frame)) << "the popover fits the screen";
    shot("index-popover");

    // A touch beside the bubble closes it.
    CGPoint beside = frame.origin.y > 20 ? CGPointMake(160, frame.origin.y / 2) : CGPointMake(160, (CGRectGetMaxY(frame) + 480) / 2);
    ASSERT_FALSE(CGRectContainsPoint(frame, beside)) << "no room beside the popover";
    host.tap(beside);
    host.advance(1);
    EXPECT_FALSE(popover->superview());
    EXPECT_FALSE(main->popoverView());
    shot("popover-closed");

    // The ear, which rides on the panel's edge: a second tap on it within
    // half a second of the first is swallowed, a later one counts.
    auto menu = main->menu();
    bool open = menu->isOpen();
    auto tapEar = [&] {
        auto& ear = *menu->openControll();
        host.tap(session.windowPoint(ear, { ear.bounds().size.width / 2, ear.bounds().size.height / 2 }));
    };
    setLastTrackingBeginTime(0);
    tapEar();
    host.advance(0.3);
    EXPECT_NE(menu->isOpen(), open);
    tapEar();
    host.advance(0.6);
    EXPECT_NE(menu->isOpen(), open) << "the debounce took the second tap";
    shot("menu-after-two-quick-taps");
    tapEar();
    host.advance(0.6);
    EXPECT_EQ(menu->isOpen(), open) << "a tap after the half second counts";
    shot("menu-after-a-later-tap");
}
