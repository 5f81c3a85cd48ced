// The main controller's own state on the main screen of the reduced demo
// bundle: a pin waiting from the index, a movie waiting for its view, the
// layer sliders the store shares, and the layer views of master systems.

#include "MainScreenSession.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UISlider.h"

#include <gtest/gtest.h>

TEST(ControllerState, APinChosenInTheIndexHoldsTheTouchesForASecondFromTheChoice)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    // The last end of a turn lies long before the choice.
    session.host().advance(5);

    main->setSelectedPinFromIndex(std::string("Heart"));
    session.host().advance(0.5);
    EXPECT_TRUE(main->checkerForTouches());
    EXPECT_TRUE(main->selectedPin()) << "a fresh choice is kept";

    session.host().advance(0.6);
    EXPECT_FALSE(main->checkerForTouches());
    EXPECT_FALSE(main->selectedPin()) << "a second after the choice, with nothing turning, it is dropped";
}

TEST(ControllerState, AMovieWaitingForItsViewTakesOverWhenTheTurnArrives)
{
    // The movie's own start is followed through the movie tests; here the
    // turn hands over to it instead of ending as a plain turn.
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    int turnEnds = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    auto ended = center.addObserverForName("didEndAnimationRotation", nullptr, [&](const NSNotification&) { ++turnEnds; });

    main->setContinuePlayMovie(true);
    main->changeViewOn("Lateral");
    ASSERT_TRUE(session.runUntil([&] { return main->inMainView() && !main->busy() && !main->continuePlayMovie(); }, 5));
    session.host().advance(1);
    EXPECT_FALSE(main->continuePlayMovie()) << "the waiting movie was taken up";
    EXPECT_EQ(turnEnds, 0) << "the movie, not the end of the turn, comes next";
    center.removeObserver(ended.get());
}

TEST(ControllerState, TheStoreSharesTheControllersLayerSliders)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    ASSERT_TRUE(main->sliders());
    EXPECT_EQ(Store::instance()->slidersTransparency(), main->sliders());
    main->sliders()->push_back(alloc_init<UISlider>(&UISlider::initWithFrame, CGRect { { 0, 0 }, { 100, 20 } }));
    EXPECT_EQ(Store::instance()->slidersTransparency()->size(), 1u);
}

TEST(ControllerState, OnlyTheMasterSystemWhoseListCountsSharesItsViewWithItsChildren)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto manager = MainManager::center();
    // A second system (the same file read again) beside the first; the store
    // is not told, so the screen is not rebuilt from scratch.
    NSNotificationCenter::defaultCenter().removeObserver(Store::instance().get());
    ASSERT_FALSE(manager->loadXMLFileAtPath(NSBundle::mainBundle().resourcePath() + "/Velmora.xml"));
    manager->setInPart("Body");
    auto systems = manager->getSystemsForDisplay();
    ASSERT_EQ(systems.size(), 2u);
    for (auto& system : systems)
        system->dattributes().set("children", "Trunk,Chest");

    main->updateLayersAndCustomizeBubbles();
    auto& layers = *main->layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_NE(layers[0], layers[1]) << "each system has a view of its own";
    EXPECT_EQ(layers[0]->system(), systems[0]);
    EXPECT_EQ(layers[1]->system(), systems[1]);
}
