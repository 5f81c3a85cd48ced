// What a move of the picture clears out of its way: the open tool menu when
// a navigation starts or a pin's title bubble opens, and a media pop-up when
// a neighbour button is pressed.

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "ToolMenuDriver.h"

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "engine/CUIDragButton.h"
#include "engine/MainTransitionView.h"
#include "engine/TransitionCenter.h"
#include "pins/AnimationPopUp.h"
#include "pins/CustomPinView.h"
#include "pins/Pins.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>

namespace {

[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

// The members are built in the order they are declared: the session must come first, because the
// controller is fetched from it and the driver wraps it. They are destroyed the other way round,
// so the session goes last. All this happens before SetUp, which then reports a session that
// failed to start.
class ClearingTheWay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(session.started()); }

    MainScreenSession session { "main" };
    std::shared_ptr<MainViewController_Pad> main = session.controller();
    ToolMenuDriver driver { session };
};

}

TEST_F(ClearingTheWay, ANavigationToAPartClosesTheOpenToolMenu)
{
    driver.openMenu();
    main->mainView()->goToPart("Trunk");
    session.host().advance(0.7);
    // Checked before the navigation is waited for: the menu has to close within 0.7 s of its
    // start, not merely by its end.
    EXPECT_FALSE(main->menu()->isOpen());
    ASSERT_TRUE(driver.settled());
    EXPECT_EQ(currentHeader(), "Trunk");
}

TEST_F(ClearingTheWay, APinsTitleBubbleClosesTheToolMenuAndLeavesItOnTop)
{
    main->displayPins();
    ASSERT_FALSE(Pins::center()->flagsLayers().empty());
    // Both assertions guard the next line, since index 0 needs a layer and front() needs a pin in
    // it.
    ASSERT_FALSE(Pins::center()->flagsLayers()[0].empty());
    auto pin = Pins::center()->flagsLayers()[0].front();
    driver.openMenu();
    main->selectPin(pin.get());
    session.host().advance(0.7);
    ASSERT_TRUE(Pins::center()->pinHint() && Pins::center()->pinHint()->superview());
    EXPECT_FALSE(main->menu()->isOpen());
    auto* holder = main->menu()->superview();
    ASSERT_TRUE(holder);
    // Only the user-pin popover and its handle lie in front of the menu.
    auto& subviews = holder->subviews();
    // A view's place among its siblings, where a later place is drawn further in front: in {
    // picture, bubble, menu } the bubble is 1 and the menu 2. A view that is not in the list gets
    // the list's size, which is why the bubble's superview is compared with the holder before the
    // places are.
    auto order = [&](UIView* view) { return std::find_if(subviews.begin(), subviews.end(), [view](auto& sub) { return sub.get() == view; }) - subviews.begin(); };
    auto* bubble = Pins::center()->pinHint().get();
    ASSERT_EQ(bubble->superview(), holder);
    EXPECT_LT(order(bubble), order(main->menu().get())) << "the bubble stays under the menu";
    for (auto& view : subviews) {
        if (order(view.get()) > order(main->menu().get())) {
            EXPECT_TRUE(view == main->customPinPopover() || view == main->customPin());
        }
    }
}

TEST_F(ClearingTheWay, ANeighbourButtonClosesAnOpenMediaPopUpAtOnce)
{
    driver.goTo("Trunk");
    session.host().advance(1.5);
    std::shared_ptr<UIButton> bottom;
    // Tag 2 picks out the button this test presses, the one that leads from Trunk to Pelvis &
    // Legs.
    for (auto& button : *TransitionCenter::instance()->neighboringParts())
        if (button->tag() == 2)
            bottom = button;
    ASSERT_TRUE(bottom);
    main->populateAndShowAnimationPopUp("101");
    session.host().advance(1.5);
    // Held in a local because the controller must have no pop-up after the press, while this one
    // is still to be asked for its superview.
    auto popUp = main->animaitonPopUp();
    ASSERT_TRUE(popUp);

    // The handler is called directly and the clock stands still until both checks are done, so a
    // pop-up that faded out over time would fail them.
    TransitionCenter::instance()->dragButtonDidPres(bottom.get());
    EXPECT_FALSE(main->animaitonPopUp());
    EXPECT_FALSE(popUp->superview()) << "closed without a fade";
    ASSERT_TRUE(driver.settled());
    EXPECT_EQ(currentHeader(), "Pelvis & Legs");
}
