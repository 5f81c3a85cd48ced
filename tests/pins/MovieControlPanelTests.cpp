/*
 * Puts a ready movie player and its control panel in a headless window and steps the virtual clock
 * to see when the panel appears and fades. The panel borrows the player's own slider, so the
 * player must exist first. After show(), the age of the start time is checked at 3.5 s and then 3
 * s later, and the panel fades if that time is old enough; touching the slider or refreshing the
 * start time therefore postpones the fade.
 */
#include "PinsMediaTest.h"

#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/CNMovieControlPanel.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UIWindow.h"
#include "support/VirtualClockSteps.h"

namespace {

struct ControlPanelTest : PinsMediaTest {
    // The movie is made ready before the panel gets the player, so the tests never meet a player
    // still preparing. The panel starts at alpha 0, so show() has to bring it up.
    void SetUp() override
    {
        player = alloc_init<AVPlayerPlaybackViewController>();
        host->window().addSubview(player->view());
        player->setURL(NSURL::fileURLWithPath(bundleFile("movies/mv10.mp4")));
        advanceVirtualClockWithTheThreads(0); // the movie opens on other threads
        ASSERT_FALSE(player->inPrepair()) << "the movie is ready";
        panel = alloc_init<CNMovieControlPanel>(&UIView::initWithFrame, CGRectMake(0, 440, 321, 40));
        host->window().addSubview(panel);
        panel->setPlayer(player);
        panel->setProgressSlider(player->mScrubber());
        panel->setAlpha(0);
    }
    // Shown alpha, as the screen draws it.
    CGFloat shown() const { return panel->presentationAlpha(); }

    std::shared_ptr<AVPlayerPlaybackViewController> player;
    std::shared_ptr<CNMovieControlPanel> panel;
};

}

// The steps add up to 0.5, 3.45, 3.55 and 3.95 s: fully shown just before the check at 3.5 s,
// partly faded just after it and gone within half a second.
TEST_F(ControlPanelTest, WithoutInteractionItFadesOutThreeAndAHalfSecondsAfterShow)
{
    panel->show();
    host->advance(0.5);
    EXPECT_EQ(shown(), 1);
    host->advance(2.95);
    EXPECT_EQ(shown(), 1);
    host->advance(0.1);
    EXPECT_LT(shown(), 1) << "fading from 3.5 s";
    host->advance(0.4);
    EXPECT_EQ(shown(), 0);
}

TEST_F(ControlPanelTest, ARefreshedStartTimeWaitsForTheNextCheckAtLeast2Point9SecondsLater)
{
    panel->show();
    host->advance(2.0);
    panel->setStartTime(CFAbsoluteTimeGetCurrent()); // the drawer being scrolled at 2.0 s
    host->advance(1.6);                               // the check at 3.5 s finds 1.5 s
    EXPECT_EQ(shown(), 1);
    host->advance(2.8);                               // the next check at 6.5 s finds 4.5 s
    // The clock stands at 6.4 s here, just short of that check; the 0.5 s that follow cover both
    // the check and the fade.
    EXPECT_EQ(shown(), 1);
    host->advance(0.5);
    EXPECT_EQ(shown(), 0);
}

TEST_F(ControlPanelTest, HoldingTheSliderKeepsItUp)
{
    panel->show();
    host->advance(1);
    UISlider* slider = panel->progressView();
    ASSERT_TRUE(slider);
    slider->sendActionsForControlEvents(UIControlEventTouchDown);
    EXPECT_TRUE(panel->startDragging());
    // Long enough for several checks to pass while the slider is held.
    host->advance(20);
    EXPECT_EQ(shown(), 1);
    slider->sendActionsForControlEvents(UIControlEventTouchUpInside);
    host->advance(3.5);
    EXPECT_EQ(shown(), 0);
}

TEST_F(ControlPanelTest, AStartTimeOfZeroHidesItAtOnce)
{
    panel->show();
    host->advance(1);
    panel->setStartTime(0);
    // Called by hand at 1 s. The clock then reaches only 1.4 s, well before the first timed check,
    // so the fade must come from this call.
    panel->setControlPanelAlpha(nullptr);
    host->advance(0.4);
    EXPECT_EQ(shown(), 0);
}

TEST_F(ControlPanelTest, ThePlayButtonPausesAndPlaysAndShowsThePanel)
{
    player->play();
    panel->show();
    host->advance(5);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(panel->isPause());
    // Calls the button's action directly, so no debounce wait is needed before the second call
    // below.
    panel->changeButtonState(panel->pausePlayButton().get());
    EXPECT_TRUE(panel->isPause());
    EXPECT_FALSE(player->isPlaying());
    host->advance(0.5);
    EXPECT_EQ(shown(), 1);
    panel->changeButtonState(panel->pausePlayButton().get());
    EXPECT_FALSE(panel->isPause());
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(ControlPanelTest, TheSliderIsShrunkAndFittedBesideThePlayButton)
{
    UISlider* slider = panel->progressView();
    EXPECT_EQ(slider->superview(), panel.get());
    // The transform's a is the horizontal scale.
    EXPECT_NEAR(slider->transform().a, 0.7, 1e-9);
    EXPECT_EQ(slider->center().y, panel->pausePlayButton()->center().y);
}
