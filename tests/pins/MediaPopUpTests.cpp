/*
 * Opens media pop-ups on the full main screen of a headless host and checks what the card shows
 * and when it goes. A test asks the controller for a card by media id, taps or drags at window
 * points and moves the virtual clock, since fades, scrolls and movies progress only with that
 * clock. advance() also lets the decoding threads keep up, so it serves opening and playback,
 * while host.advance() is enough for plain animations. A close has finished once the controller's
 * animaitonPopUp() returns null.
 */
#include "MainScreenSession.h"

#include "app/MainViewController_Pad.h"
#include "kit/categories/UIControlAdditional.h"
#include "pins/AnimationPopUp.h"
#include "pins/PinsViewTags.h"
#include "pins/UIDescriptionView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UIScrollView.h"

#include "support/VirtualClockSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs during static initialisation, before any test can open an audio device. The last argument,
// 0, keeps a driver already chosen in the environment.
[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

// The main screen on the reduced demo bundle, with the media pop-up opened
// the way a pin's media row opens it.
struct MediaPopUpTest : ::testing::Test {
    // A failed ASSERT here makes googletest skip the test body, so the tests may use main and host
    // without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        // The buttons' debounce stamp is process-wide: a tap late on an
        // earlier test's clock would swallow this one's first taps.
        setLastTrackingBeginTime(0);
    }

    // One second has already passed on the clock when this returns, which tests that count playing
    // time must include. The returned pointer keeps the card alive after the controller lets go of
    // it, so its superview can still be examined.
    std::shared_ptr<AnimationPopUp> open(const std::string& id)
    {
        main->populateAndShowAnimationPopUp(id);
        advance(1);
        return main->animaitonPopUp();
    }
    // A movie's frames are decoded before the clock reaches them.
    void advance(double seconds) { advanceVirtualClockWithTheThreads(seconds); }
    // Fails only when the picture cannot be written; the image is not compared with anything.
    void shot(const std::string& name) { EXPECT_TRUE(host.writePNG(session.outputFile("media-popup-" + name + ".png"))); }
    // Taps the view's centre through the host's touch handling, so a view lying on top would take
    // the tap instead.
    void tapOn(const UIView& view) { host.tap(session.windowPoint(view, CGPointMake(view.bounds().size.width / 2, view.bounds().size.height / 2))); }

    // Must stay the first member: main and host are initialised from it in declaration order, and
    // it is destroyed after them.
    MainScreenSession session { "main", 2 };
    std::shared_ptr<MainViewController_Pad> main = session.controller();
    HeadlessHost& host = session.host();
};

}

TEST_F(MediaPopUpTest, APictureWithItsDrawerOpensClosesAndTheCardGoes)
{
    auto popUp = open("101");
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->title()->text(), "Knee overview");
    ASSERT_TRUE(popUp->animationImage());
    EXPECT_TRUE(popUp->animationImage()->image());
    EXPECT_EQ(popUp->alpha(), 1);
    ASSERT_TRUE(popUp->desc());
    EXPECT_EQ(popUp->desc()->labels().size(), 3u);
    shot("picture");

    tapOn(*popUp->openInfo());
    // Lets the drawer finish moving, and keeps the next tap clear of the debounce that the buttons
    // share.
    host.advance(0.5);
    EXPECT_TRUE(popUp->desc()->isOpen());
    shot("picture-drawer-open");
    tapOn(*popUp->desc()->infoButton());
    host.advance(0.5);
    EXPECT_FALSE(popUp->desc()->isOpen());

    popUp->closeView();
    // The two steps of 0.1 s enclose the end of the fade: the controller still holds the card at
    // 0.1 s and has dropped it by 0.2 s.
    host.advance(0.1);
    EXPECT_EQ(main->animaitonPopUp(), popUp) << "still fading";
    host.advance(0.1);
    EXPECT_EQ(main->animaitonPopUp(), nullptr);
    EXPECT_EQ(popUp->superview(), nullptr);
}

TEST_F(MediaPopUpTest, PagedStripsLightTheirDotsByTheOnePointOneTwoRule)
{
    // The offsets enclose the points where the lit dot changes. They fit the offset in strip
    // widths times 1.12, cut to a whole number: 0.88 gives 0.9856, so dot 0, and 0.9 gives 1.008,
    // so dot 1. Likewise 2.67 gives 2.9904 (dot 2) and 2.68 gives 3.0016 (dot 3).
    struct Case {
        const char* id;
        long pages;
        std::vector<std::string> captions;
        std::vector<std::pair<double, long>> offsets; // in strip widths -> lit dot
    };
    for (const Case& c : {
             Case { "103", 2, { "Left page", "Right page" }, { { 0.88, 0 }, { 0.9, 1 } } },
             Case { "104", 4, { "Page one", "Page two", "Page three", "Page four" }, { { 1.78, 1 }, { 1.79, 2 }, { 2.67, 2 }, { 2.68, 3 } } },
         }) {
        SCOPED_TRACE(c.id);
        auto popUp = open(c.id);
        ASSERT_TRUE(popUp && popUp->containerForType2());
        EXPECT_EQ(popUp->pageControll()->numberOfPages(), c.pages);
        ASSERT_EQ(popUp->captions().size(), c.captions.size());
        for (size_t i = 0; i < c.captions.size(); ++i)
            EXPECT_EQ(popUp->captions()[i]->text(), c.captions[i]);
        shot(std::string("strip-") + c.id);
        UIScrollView& strip = *popUp->containerForType2();
        for (auto [offset, dot] : c.offsets) {
            strip.setContentOffset(CGPointMake(offset * strip.bounds().size.width, 0));
            EXPECT_EQ(popUp->pageControll()->currentPage(), dot) << offset;
        }
        // Without animation the controller lets go within the call, so the next case opens with no
        // card left over.
        popUp->closeViewWithAnimation(false);
        EXPECT_EQ(main->animaitonPopUp(), nullptr);
    }
}

// A finger on the strip stops a scroll that a dot began, and that scroll
// never reports its end: the dots must work on all the same.
TEST_F(MediaPopUpTest, TheDotsStillTurnThePageAfterAFingerStoppedTheirScroll)
{
    auto popUp = open("104");
    ASSERT_TRUE(popUp && popUp->containerForType2());
    UIScrollView& strip = *popUp->containerForType2();
    UIPageControl& dots = *popUp->pageControll();
    const CGFloat width = strip.bounds().size.width;
    // Setting the page from code sends no event, so the value change is sent by hand, as a touch
    // on the dots would do.
    dots.setCurrentPage(2);
    dots.sendActionsForControlEvents(UIControlEventValueChanged);
    // Short enough to catch the scroll between its start and page 2; on a strip at rest the finger
    // would have nothing to stop.
    host.advance(0.05);
    ASSERT_GT(strip.contentOffset().x, 0) << "on its way";
    ASSERT_LT(strip.contentOffset().x, 2 * width);

    // A scroll view's own coordinates move with its content, so the offset is added to reach the
    // middle of what is visible now.
    auto from = session.windowPoint(strip, CGPointMake(strip.contentOffset().x + width / 2, strip.bounds().size.height / 2));
    host.touchDown(from);
    host.touchMove(CGPointMake(from.x + 30, from.y));
    host.touchMove(CGPointMake(from.x + 60, from.y));
    host.touchUp();
    // Gives the strip time to settle after the drag, so the next scroll starts from rest.
    host.advance(1);

    dots.setCurrentPage(3);
    dots.sendActionsForControlEvents(UIControlEventValueChanged);
    host.advance(1);
    // Exact equality shows that the second scroll ran to its end, three full widths along, and did
    // not merely start.
    EXPECT_EQ(strip.contentOffset().x, 3 * width);
    EXPECT_EQ(dots.currentPage(), 3);
}

TEST_F(MediaPopUpTest, ThePartnerSwitchSwapsInPlaceAndTheLegendsFollowItsTitle)
{
    auto popUp = open("109");
    ASSERT_TRUE(popUp && popUp->connectedMediaButton());
    // The reference is used across both swaps: the pop-up changes its content but keeps this
    // button. The button's title names what a tap would bring, not what is on show.
    UIButton& partner = *popUp->connectedMediaButton();
    EXPECT_EQ(partner.currentTitle(), "Muscle");
    EXPECT_TRUE(popUp->viewWithTag(kLegendsImageTag));
    shot("partner-io-map");

    tapOn(partner);
    host.advance(0.6); // past the buttons' half-second debounce
    EXPECT_EQ(popUp->title()->text(), "Thigh muscles");
    EXPECT_EQ(partner.currentTitle(), "I/O Map");
    EXPECT_FALSE(popUp->viewWithTag(kLegendsImageTag));
    shot("partner-muscle");

    tapOn(partner);
    host.advance(0.6);
    EXPECT_EQ(popUp->title()->text(), "Thigh I/O map");
    // Two swaps lead back to the id it was opened with, so the pop-up's own id follows the
    // content.
    EXPECT_EQ(popUp->selfMediaID(), "109");
    EXPECT_TRUE(popUp->viewWithTag(kLegendsImageTag));
}

TEST_F(MediaPopUpTest, AMovieLoopsBehindItsCoverAndPausesAtOnceOnClosing)
{
    auto popUp = open("102");
    ASSERT_TRUE(popUp && popUp->moviePlayer());
    auto player = popUp->moviePlayer();
    EXPECT_EQ(player->rate(), 1.0f);
    advance(4); // 5 s after it started: a 3 s clip has gone round once
    EXPECT_NEAR(CMTimeGetSeconds(player->currentTime()), 2.0, 0.06) << "looped back to the start";
    EXPECT_EQ(player->rate(), 1.0f);
    shot("movie");

    // Another player getting ready does not restart this one once paused.
    player->pause();
    auto other = AVPlayer::playerWithURL(NSURL::fileURLWithPath(NSBundle::mainBundle().resourcePath() + "/movies/mv2.mp4"));
    advance(0); // the other movie opens on other threads
    // Without a ready second movie, the zero rate below would prove nothing.
    ASSERT_EQ(other->currentItem()->status(), AVPlayerItemStatusReadyToPlay);
    EXPECT_EQ(player->rate(), 0.0f);

    // Playing again first makes the zero rate after closeView() the work of closing and not of the
    // pause above. No clock step comes between, so the pause cannot wait for the fade.
    player->play();
    popUp->closeView();
    EXPECT_EQ(player->rate(), 0.0f) << "paused before the fade";
    host.advance(0.3);
    EXPECT_EQ(main->animaitonPopUp(), nullptr);
}

TEST_F(MediaPopUpTest, AnInterruptedCloseStillTakesTheCardAway)
{
    auto popUp = open("120");
    popUp->closeView();
    host.advance(0.05);
    popUp->setAlpha(0.5); // a change without animation stops the fade
    // Longer than the whole fade, so the card must be gone even though the fade never ran to its
    // end.
    host.advance(0.3);
    EXPECT_EQ(main->animaitonPopUp(), nullptr);
    EXPECT_EQ(popUp->superview(), nullptr);
}

// An id without an entry still yields a card, with an empty title and no picture. An entry with
// nothing playable or drawable yields its title alone, without player or drawer.
TEST_F(MediaPopUpTest, UnknownIdsAndOddTypesShowTheTitleBarOnly)
{
    auto missing = open("999");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->title()->text(), "");
    EXPECT_FALSE(missing->animationImage());
    missing->closeViewWithAnimation(false);
    auto titleOnly = open("106");
    EXPECT_EQ(titleOnly->title()->text(), "Title only");
    EXPECT_FALSE(titleOnly->animationImage());
    EXPECT_FALSE(titleOnly->moviePlayer());
    EXPECT_FALSE(titleOnly->desc());
}
