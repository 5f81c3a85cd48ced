/*
 * Plays movies inside the main screen's picture and follows them from the choice in the list to
 * the return of the interface. A choice may first walk to another body part or turn the view, so
 * the tests wait with session.runUntil for a condition, within a time limit, before they look at
 * the player. While a movie plays, the organ's picture is faded out and a control panel, an exit
 * button and perhaps a description are added. However playback ends, the player becomes null first
 * and the picture fades back afterwards, hence the extra waits.
 */
#include "MainScreenSession.h"

#include "app/CNInfoBar.h"
#include "app/CNNavigationBar.h"
#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "kit/categories/UIControlAdditional.h"
#include "kit/controls/UICustomSwitch.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/popover/CNPopoverView.h"
#include "pins/AVPlayerPlaybackView.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/CNAnimationsView.h"
#include "pins/CNMovieControlPanel.h"
#include "pins/UIDescriptionView.h"
#include "pins/PinsViewTags.h"
#include "platform/foundation/NSBundle.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Set before main() runs, so the sound system finds it at its first start; a value already in the
// environment wins.
[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

struct MoviesOnMainScreen : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        // The buttons' debounce stamp is process-wide; an earlier test's taps
        // must not swallow this one's.
        setLastTrackingBeginTime(0);
    }

    // The "Video" popover's list, laid over the screen as the popover shows it.
    std::shared_ptr<CNAnimationsView> videoList()
    {
        // The list computes its size from the store's movies while initialising, so the frame set
        // next only moves it and keeps that size.
        auto list = alloc<CNAnimationsView>();
        list->initWithFrame(CGRectMake(0, 0, 160, 30), 300);
        list->setFrame(CGRectMake(60, 80, list->frame().size.width, list->frame().size.height));
        // Over the main screen, in the window that takes the touches.
        main->view()->window()->addSubview(list);
        return list;
    }
    // The title must match exactly, including case. The result is null when there is no such row,
    // and otherwise belongs to the list, so it is valid only while the list lives.
    UIButton* row(CNAnimationsView& list, const std::string& title)
    {
        for (const auto& button : list.titleButtons())
            if (button->currentTitle() == title)
                return button.get();
        return nullptr;
    }
    void tapOn(const UIView& view) { host.tap(session.windowPoint(view, CGPointMake(view.bounds().size.width / 2, view.bounds().size.height / 2))); }
    void shot(const std::string& name) { EXPECT_TRUE(host.writePNG(session.outputFile("movie-" + name + ".png"))); }
    // Looked up afresh on each call, because the panel exists only while a movie is on screen; it
    // returns null afterwards. A pointer from here must not be kept across the end of a movie.
    CNMovieControlPanel* panel() const { return dynamic_cast<CNMovieControlPanel*>(main->mainView()->viewWithTag(kMovieControlPanelTag)); }
    // Also false when there is no player, so it can be polled before the movie has been created.
    bool playing() const { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }

    // The controller and host below are taken from the session, so it has to be declared before
    // them.
    MainScreenSession session { "main", 2 };
    std::shared_ptr<MainViewController_Pad> main = session.controller();
    HeadlessHost& host = session.host();
};

}

TEST_F(MoviesOnMainScreen, AMovieFromTheVideoListPlaysInThePictureAndExitHandsThePictureBack)
{
    ASSERT_TRUE(main->infoBar());
    // Noted before the movie starts, because the bar gives way to the panel during playback and
    // must return to exactly this frame.
    CGRect barHome = main->infoBar()->frame();
    auto list = videoList();
    UIButton* movie = row(*list, "Movie 2");
    ASSERT_TRUE(movie);
    tapOn(*movie);
    list->removeFromSuperview(); // the popover closes
    ASSERT_TRUE(session.runUntil([&] { return playing(); }, 10));
    EXPECT_EQ(Logic::center()->currentExactView(), "Anterior");
    EXPECT_EQ(main->animationView()->alpha(), 0) << "the organ's picture faded away";
    ASSERT_TRUE(panel());
    EXPECT_TRUE(main->moviePlayer()->mPlaybackView()->playerLayer().contents()) << "frames reach the picture";
    host.advance(0.5);
    shot("playing");

    // The panel hides 3 s after the last touch; a tap on the picture brings it back.
    host.advance(4);
    EXPECT_EQ(panel()->alpha(), 0);
    // Called directly in place of the tap on the picture.
    panel()->show();
    host.advance(0.6);
    EXPECT_EQ(panel()->alpha(), 1);
    shot("panel");
    // The info bar's buttons stand clear of the panel: every point of the
    // panel's controls answers to the panel.
    CGRect bar = main->infoBar()->convertRectToView(main->infoBar()->bounds(), nullptr);
    // Converting to a null view gives window coordinates, which makes the bar, the panel and the
    // points for the hit test comparable.
    CGRect bottomBand = panel()->convertRectToView(panel()->bounds(), nullptr);
    EXPECT_LE(CGRectGetMaxY(bar), CGRectGetMinY(bottomBand));
    // Probes two upper corners and the centre of the play button and the slider. The corners are
    // moved in by one point because a point on a rectangle's far edge counts as outside it.
    for (const UIView* control : { static_cast<const UIView*>(panel()->pausePlayButton().get()), static_cast<const UIView*>(panel()->progressView()) }) {
        CGRect place = control->convertRectToView(control->bounds(), nullptr);
        for (CGPoint point : { CGPointMake(CGRectGetMinX(place) + 1, CGRectGetMinY(place) + 1), CGPointMake(CGRectGetMidX(place), CGRectGetMidY(place)),
                 CGPointMake(CGRectGetMaxX(place) - 1, CGRectGetMinY(place) + 1) }) {
            // Asking the window and not the panel reveals a view lying over the controls, as it
            // would then be the one hit.
            UIView* hit = main->view()->window()->hitTest(point, nullptr);
            EXPECT_TRUE(hit && hit->isDescendantOfView(panel())) << point.x << "," << point.y;
        }
    }
    UISlider* slider = panel()->progressView();
    EXPECT_EQ(slider->superview(), static_cast<UIView*>(panel()));
    EXPECT_LT(CGRectGetMaxX(slider->frame()), panel()->frame().size.width - 50) << "fitted left of the exit button";

    // Pause, then "Exit video".
    host.advance(0.6); // past the buttons' half-second debounce
    tapOn(*panel()->pausePlayButton());
    EXPECT_TRUE(main->isPauseMovie());
    EXPECT_FALSE(playing());
    // Unlike the other controls, this button is looked for under the main view by its own tag once
    // the movie is gone, so its removal is checked apart from the panel's.
    UIView* exitButton = panel()->stopButton().get();
    ASSERT_TRUE(exitButton->window()) << "the exit button sits where the hints switch is";
    host.advance(0.6);
    tapOn(*exitButton);
    // Both must hold: the player has been released and the controller no longer counts a movie as
    // playing.
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer() && !main->isPlayingMovie(); }, 5));
    host.advance(1);
    EXPECT_EQ(main->animationView()->alpha(), 1);
    EXPECT_FALSE(panel());
    EXPECT_FALSE(main->view()->viewWithTag(kMovieExitButtonTag));
    EXPECT_EQ(main->infoBar()->frame(), barHome) << "the info bar is back in its place";
    // Waits until the screen has no work left, so the picture shows the finished state.
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
    shot("handed-back");
}

TEST_F(MoviesOnMainScreen, AMovieHeldWhileTheApplicationWasAwayResumesUnlessTheUserPausedIt)
{
    auto list = videoList();
    UIButton* movie = row(*list, "Movie 2");
    ASSERT_TRUE(movie);
    tapOn(*movie);
    list->removeFromSuperview();
    ASSERT_TRUE(session.runUntil([&] { return playing(); }, 10));
    auto& application = UIApplication::sharedApplication();
    // Sends the application through the order of calls iOS uses for leaving and returning. The
    // callback runs after the foreground call but before the application is active, the moment
    // when a movie should still be held.
    auto awayAndBack = [&](const std::function<void()>& whileComingBack) {
        application->resignActive();
        application->enterBackground();
        host.advance(1);
        application->enterForeground();
        whileComingBack();
        application->becomeActive();
        host.advance(0.5);
    };

    // The movie was playing when the application left, so it goes on by itself once active.
    awayAndBack([&] { EXPECT_FALSE(playing()) << "held on the way back"; });
    EXPECT_TRUE(playing());

    host.advance(0.6); // past the buttons' half-second debounce
    // Brings the panel up in case it has faded by now, so that the pause button can take the tap.
    panel()->show();
    host.advance(0.6);
    tapOn(*panel()->pausePlayButton());
    ASSERT_TRUE(main->isPauseMovie());
    // The same trip after a pause by the user: becoming active must tell this from a pause made
    // for the trip and leave the movie alone.
    awayAndBack([] { });
    EXPECT_FALSE(playing()) << "the user's pause outlives the trip";
    EXPECT_TRUE(main->isPauseMovie());
}

TEST_F(MoviesOnMainScreen, AMovieOfAnotherPartWalksThereTurnsAndEndsByItself)
{
    auto list = videoList();
    UIButton* movie = row(*list, "movie 10");
    ASSERT_TRUE(movie);
    tapOn(*movie);
    list->removeFromSuperview();
    // The limit is longer than elsewhere because the screen first walks to another part and turns
    // to another view before the movie starts.
    ASSERT_TRUE(session.runUntil([&] { return playing(); }, 30));
    EXPECT_EQ(MainManager::center()->currentPart()->getHeader(), "Upper Leg");
    EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
    EXPECT_TRUE(main->descriptionMovieView()) << "the movie has a description";
    shot("description");
    // 8 s long: it ends by itself and the picture comes back.
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer(); }, 12));
    host.advance(1);
    EXPECT_EQ(main->animationView()->alpha(), 1);
    EXPECT_FALSE(main->descriptionMovieView());
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
    // Ending the movie must not undo the walk: part and view stay as the movie set them.
    EXPECT_EQ(MainManager::center()->currentPart()->getHeader(), "Upper Leg") << "the picture stays where the movie played";
    EXPECT_EQ(Logic::center()->currentExactView(), "Lateral");
}

// Setting the interface's alpha to 0 also closes an open drawer, while setting it back to 1
// restores the alphas alone. So the drawer is opened first, and then seen closed both while hidden
// and after the return.
TEST_F(MoviesOnMainScreen, FadingTheControlsAwayClosesTheDescriptionAndBringingThemBackLeavesItClosed)
{
    auto list = videoList();
    tapOn(*row(*list, "Movie 2"));
    list->removeFromSuperview();
    ASSERT_TRUE(session.runUntil([&] { return playing(); }, 10));
    auto holder = main->descriptionMovieView();
    ASSERT_TRUE(holder) << "the movie has a description";
    ASSERT_FALSE(holder->subviews().empty());
    // The drawer is the holder's first subview; the cast is checked because the rest of the test
    // depends on it.
    auto drawer = std::dynamic_pointer_cast<UIDescriptionView>(holder->subviews().front());
    ASSERT_TRUE(drawer);
    drawer->openAnimated(true);
    host.advance(0.5);
    ASSERT_TRUE(drawer->isOpen());

    main->setAlphaForPortraiUI(0);
    host.advance(0.5);
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_EQ(holder->alpha(), 0);
    EXPECT_EQ(main->cNavigationBar()->alpha(), 0);

    main->setAlphaForPortraiUI(1);
    host.advance(0.5);
    EXPECT_EQ(holder->alpha(), 1);
    EXPECT_EQ(main->cNavigationBar()->alpha(), 1);
    EXPECT_FALSE(drawer->isOpen()) << "the controls come back over a closed description";
    // Ends the movie and waits for the player to go, so the screen is not torn down in the middle
    // of playback.
    main->stopPlayMovie(main.get());
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer(); }, 5));
}

TEST_F(MoviesOnMainScreen, AMissingMovieFileSaysItCannotBePlayedAndGivesTheInterfaceBack)
{
    // Alerts are kept for the whole process, and the count of one below must not include those of
    // earlier tests.
    UIAlertView::discardVisibleAlerts();
    auto missing = std::find_if(Store::instance()->moviesArray().begin(), Store::instance()->moviesArray().end(),
        [](const auto& node) { return node->getTitle() == "Missing Movie"; });
    ASSERT_NE(missing, Store::instance()->moviesArray().end());
    // Hands the store's node straight to the controller, so neither the list nor a tap is
    // involved.
    main->selectMovieFromIndex(*missing);
    // The view must have turned to Lateral as well: before the choice takes effect, the screen is
    // also idle with no movie playing, and the wait would end too early.
    ASSERT_TRUE(session.runUntil([&] { return Logic::center()->currentExactView() == "Lateral" && !main->isPlayingMovie() && session.idle(); }, 15));
    EXPECT_FALSE(main->moviePlayer());
    EXPECT_FALSE(main->movieAnimation());
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u) << "the user learns why nothing plays";
    EXPECT_EQ(alerts[0]->title(), NSLocalizedString("Item cannot be played"));
    EXPECT_EQ(alerts[0]->message(), NSLocalizedString("The movie's file is missing."));
    ASSERT_TRUE(main->hintSwitcher());
    // The switch, the touches and the playing state were all given up for the movie, so a movie
    // that never starts must hand each of them back.
    EXPECT_EQ(main->hintSwitcher()->alpha(), 1) << "the hints switch is back";
    EXPECT_FALSE(main->isTouchesOff());
    host.advance(0.5);
    shot("missing");
    UIAlertView::discardVisibleAlerts();
}

TEST_F(MoviesOnMainScreen, AMovieThatFailedToPrepareCanStillBeLeft)
{
    auto list = videoList();
    tapOn(*row(*list, "Movie 2"));
    list->removeFromSuperview();
    // Waits until preparation is over, so the failure sent next is what puts the player back into
    // the preparing state.
    ASSERT_TRUE(session.runUntil([&] { return main->moviePlayer() && !main->moviePlayer()->inPrepair(); }, 10));
    // What a damaged file does once its item fails.
    main->moviePlayer()->assetFailedToPrepareForPlayback(NSError { "AVFoundationErrorDomain", -11800, "Item cannot be played", "damaged" });
    ASSERT_TRUE(main->moviePlayer()->inPrepair());
    UIAlertView::discardVisibleAlerts();
    // The stop arrives while inPrepair() is true. It must not wait for the movie to become ready,
    // since that will not happen again and the user could not leave.
    main->stopPlayMovie(main.get());
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer(); }, 5));
}

TEST_F(MoviesOnMainScreen, TheVideoCommandListsTheMoviesAndStopsTheOneThatPlays)
{
    auto menu = main->menu();
    // The menu is opened only if closed, since a tap on its control could otherwise close it. The
    // waits cover the menu's movement and the shared debounce. A failed ASSERT inside a lambda
    // leaves only the lambda, not the test.
    auto tapVideo = [&] {
        if (!menu->isOpen())
            tapOn(*menu->openControll());
        host.advance(0.6);

        ASSERT_TRUE(menu->isOpen());
        tapOn(*menu->itemNamed(NSLocalizedString("Video")));
        host.advance(0.6);
    };
    // Fetches the item again at each use, so the checks read its present state.
    auto videoItem = [&] { return menu->itemNamed(NSLocalizedString("Video")); };

    tapVideo();
    auto popover = main->popoverView();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->tag(), 4);
    auto list = std::dynamic_pointer_cast<CNAnimationsView>(popover->contentView());
    ASSERT_TRUE(list);
    // One row for each movie in the store, so the popover offers the full list.
    EXPECT_EQ(list->titleButtons().size(), Store::instance()->moviesArray().size());
    EXPECT_TRUE(videoItem()->showsTint()) << "the toggle keeps its tint while the list is up";
    shot("video-list");

    // Closing the list without a choice unselects the item.
    popover->dismissAnimated(false);
    host.advance(0.6);
    EXPECT_FALSE(main->popoverView());
    EXPECT_FALSE(videoItem()->isSelected());
    EXPECT_FALSE(videoItem()->showsTint());


    // A chosen movie plays in the picture and keeps the item selected.
    tapVideo();
    // The second opening makes its own popover content, so the list is fetched again and not
    // reused from before the dismissal.
    list = std::dynamic_pointer_cast<CNAnimationsView>(main->popoverView()->contentView());
    ASSERT_TRUE(list);
    UIButton* movie = row(*list, "Movie 2");
    ASSERT_TRUE(movie);
    tapOn(*movie);
    ASSERT_TRUE(session.runUntil([&] { return playing(); }, 10));
    host.advance(1);
    EXPECT_FALSE(main->popoverView()) << "the list closed";
    EXPECT_TRUE(videoItem()->isSelected());
    shot("video-playing");

    // While it plays, the command stops it and opens nothing (the menu is
    // faded out over a movie: the item is reached as its tap would).
    main->rollMenuDidSelectItem(menu.get(), videoItem().get());
    host.advance(0.1);
    EXPECT_FALSE(main->popoverView());
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer() && !main->isPlayingMovie(); }, 5));
    EXPECT_FALSE(videoItem()->isSelected());
    host.advance(1);
    // The menu is checked a second after the player is gone, because it closes as part of handing
    // the interface back.
    EXPECT_FALSE(menu->isOpen()) << "the menu closed after the stop";
    EXPECT_EQ(main->animationView()->alpha(), 1);
}
