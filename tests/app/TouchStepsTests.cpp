// What a touch on the picture does before it is a spin, a swipe or a tap: it
// puts away the tool menu and the pin's title bubble, and a single tap on a
// playing movie pauses it or plays it on. On the main screen of the reduced
// demo bundle, virtual clock, touches through the window as a user's.

#include "MainScreenSession.h"
#include "ToolMenuDriver.h"

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "engine/MainTransitionView.h"
#include "kit/categories/UIControlAdditional.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/CNMovieControlPanel.h"
#include "pins/Pins.h"
#include "pins/PinsViewTags.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

class TouchStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        setLastTrackingBeginTime(0);
    }

    // A spot of bare picture left of the body, below the section hot zones
    // and clear of the open tool menu, the pins and the part hit areas.
    CGPoint barePicture() const { return session.windowPoint(*main->mainView(), { 40, 330 }); }
    // Over a playing movie the info bar stands above the movie's panel, bottom left; the
    // picture's middle is clear of both.
    CGPoint moviePicture() const { return session.windowPoint(*main->mainView(), { 180, 220 }); }
    bool bubbleOpen() const
    {
        auto hint = Pins::center()->pinHint();
        return hint && hint->alpha() != 0 && !hint->isHidden() && hint->superview();
    }
    CNMovieControlPanel* moviePanel() const { return dynamic_cast<CNMovieControlPanel*>(main->mainView()->viewWithTag(kMovieControlPanelTag)); }
    bool moviePlaying() const { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }

    MainScreenSession session { "main", 2 };
    ToolMenuDriver driver { session };
    std::shared_ptr<MainViewController_Pad> main = session.controller();
    HeadlessHost& host = session.host();
};

} // namespace

TEST_F(TouchStepsTest, ATouchOnThePictureClosesTheToolMenuAndThePinsTitleBubble)
{
    driver.openMenu();
    host.tap(barePicture());
    host.advance(1);
    EXPECT_FALSE(main->menu()->isOpen());

    // The bubble goes as the finger comes down, not after the wait for a
    // second tap: the finger may be starting a spin.
    main->displayPins();
    host.advance(0.5);
    auto& pins = Pins::center()->flagsLayers();
    ASSERT_FALSE(pins.empty() || pins[0].empty());
    main->selectPin(pins[0].front().get());
    host.advance(1);
    ASSERT_TRUE(bubbleOpen());
    auto info = Pins::center()->infoButtonOfHint();
    ASSERT_TRUE(info && info->superview()) << "the demo's pins carry a description";
    host.touchDown(barePicture());
    EXPECT_FALSE(bubbleOpen());
    host.touchUp();
}

TEST_F(TouchStepsTest, ASingleTapOnAPlayingMoviePausesItAndTheNextPlaysItOn)
{
    ASSERT_TRUE(driver.chooseMovie("Movie 2"));
    ASSERT_TRUE(session.runUntil([&] { return moviePlaying(); }, 10));
    ASSERT_TRUE(moviePanel());
    host.advance(1);

    host.tap(moviePicture());
    host.advance(0.3);
    EXPECT_FALSE(moviePlaying());
    EXPECT_TRUE(main->isPauseMovie());
    EXPECT_EQ(moviePanel()->alpha(), 1) << "the panel shows what the tap did";
    EXPECT_TRUE(host.writePNG(session.outputFile("touch-movie-paused.png")));

    host.advance(1);
    host.tap(moviePicture());
    host.advance(0.3);
    EXPECT_TRUE(moviePlaying());
    EXPECT_FALSE(main->isPauseMovie());

    // A drag is no tap: the movie plays on.
    host.advance(1);
    host.drag(moviePicture(), { moviePicture().x - 60, moviePicture().y });
    host.advance(0.3);
    EXPECT_TRUE(moviePlaying());
}
