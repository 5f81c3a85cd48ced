// The main screen tried as a new user would, one gesture after another, with
// a picture of the window at scale 2 after each: spin, up to the superior
// view and back, zoom in and out, into a part and back out.

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "ToolMenuDriver.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/GlobalIndex.h"
#include "engine/MainTransitionView.h"
#include "content/Logic.h"
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

TEST(Walkthrough, SpinUpZoomEnterAndBack)
{
    MainScreenSession session("main", 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    auto shot = [&](const std::string& name) { EXPECT_TRUE(host.writePNG(session.outputFile("walkthrough-" + name + ".png"))); };
    shot("1-start");
    // The turn has ended; the renderer may still fill the cache behind it.
    auto turnEnded = [&] { return main->noNeed() && !main->busy() && !main->isTouchesOff() && !main->mainView()->busy(); };

    // A flick, then a touch stops the spin; a quarter drag settles on Lateral.
    host.drag({ 280, 350 }, { 60, 350 }, 0.4, 12);
    host.advance(0.3);
    host.tap({ 250, 300 });
    host.advance(0.5);
    shot("2-spun");
    main->animationToMainViews();
    ASSERT_TRUE(session.runUntil([&] { return turnEnded() && main->inMainView(); }, 5));
    shot("3-settled");

    // Down swipe: the superior view of the view shown; up swipe: back.
    host.drag({ 250, 60 }, { 250, 440 }, 0.5, 19);
    ASSERT_TRUE(session.runUntil([&] { return turnEnded() && Logic::center()->getIndex() >= 4; }, 15));
    shot("4-superior");
    // Away from where the last finger lifted, or it would count as a second tap.
    host.drag({ 170, 440 }, { 170, 60 }, 0.5, 19);
    ASSERT_TRUE(session.runUntil([&] { return turnEnded() && Logic::center()->getIndex() <= 3; }, 15));

    // Back to the front, zoom in and out with two fingers.
    main->changeViewOn("Anterior");
    ASSERT_TRUE(session.runUntil([&] { return turnEnded() && globalIndex == 0; }, 15));
    host.pinch({ 160, 250 }, 60, 180);
    host.advance(0.5);
    EXPECT_GT(main->scrollViewForMain()->zoomScale(), 1);
    shot("5-zoomed");
    host.pinch({ 160, 250 }, 200, 40);
    host.advance(0.5);
    EXPECT_EQ(main->scrollViewForMain()->zoomScale(), 1);

    // Into the pelvis by a double tap on it, then back out.
    ASSERT_TRUE(ToolMenuDriver(session).doubleTapPart("Pelvis"));
    shot("6-entering");
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && currentHeader() == "Pelvis"; }, 10));
    shot("7-pelvis");
    main->mainView()->backToPreviousPart();
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && currentHeader() != "Pelvis"; }, 10));
    shot("8-back");
    EXPECT_EQ(currentHeader(), "Body");
}
