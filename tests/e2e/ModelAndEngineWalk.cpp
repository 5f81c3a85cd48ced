// The content model and the view engine as a user meets them: the program
// starts on the whole body, a drag turns it, a flick spins it to a main view,
// a double tap on a part zooms into that part and the back swipe comes out.

#include "WalkBundle.h"
#include "WalkthroughShots.h"

#include "MainScreenSession.h"
#include "ToolMenuDriver.h"
#include "PartPictures.h"
#include "SamePicture.h"

#include "app/MainViewController_Pad.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIImageView.h"

#include <gtest/gtest.h>

TEST(EndToEnd, ModelAndEngineStartSpinEnterAndBack)
{
    MainScreenSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    WalkthroughShots shot(host, "2-model-and-engine");
    EXPECT_EQ(currentHeader(), "Body");
    EXPECT_EQ(Logic::center()->currentExactView(), "Anterior");
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), anteriorPictureOf("Body"))) << "the first organ picture is up";
    shot("start");

    // A slow drag to the left turns the organ a step per move.
    host.drag({ 250, 350 }, { 170, 350 }, 0.3, 8);
    EXPECT_EQ(globalIndex, 8);
    host.advance(0.5);
    EXPECT_EQ(globalIndex, 8) << "the turn stays under the finger";
    shot("turned-eight-steps");

    // A flick spins freely; ending the spin settles on the next main view.
    host.touchDown({ 250, 350 });
    host.advance(0.2);
    host.touchMove({ 200, 350 });
    host.touchUp();
    EXPECT_TRUE(main->isPlay());
    host.advance(0.3);
    main->stopPlayAnimation();
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && main->inMainView(); }, 10));
    EXPECT_EQ(globalIndex % 9, 0);
    shot("spun-to-a-main-view");
    main->changeViewOn("Anterior");
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && globalIndex == 0; }, 15));

    // A double tap on the pelvis enters it; its own picture fills the screen.
    ASSERT_TRUE(ToolMenuDriver(session).doubleTapPart("Pelvis"));
    shot("entering-pelvis");
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && currentHeader() == "Pelvis"; }, 15)) << "stopped at " << currentHeader();
    host.advance(1);
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), anteriorPictureOf("Pelvis")));
    shot("in-pelvis");

    // Back out to the whole body.
    main->mainView()->backToPreviousPart();
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && currentHeader() == "Body"; }, 15)) << "stopped at " << currentHeader();
    host.advance(1);
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), anteriorPictureOf("Body")));
    shot("back-to-body");
}
