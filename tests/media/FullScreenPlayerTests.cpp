/*
 * Drives the full-screen movie controller as a user would, on a headless window and the virtual
 * clock. Each test presents a movie from the root controller, acts on its controls, and then
 * checks the playback state or the finish reasons gathered from notifications. Playback moves on
 * only when a test advances the clock.
 */
#include "MediaFixture.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/MPMoviePlayerViewController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UIWindow.h"

namespace {

struct FullScreenPlayer : MediaTest {
    void SetUp() override
    {
        MediaTest::SetUp();
        host = std::make_unique<HeadlessHost>();
        root = alloc_init<UIViewController>();
        host->window().setRootViewController(root);
        host->window().addSubview(root->view());
        // No sender is named, so a finish notification from whichever player is up lands in the
        // list.
        token = NSNotificationCenter::defaultCenter().addObserverForName(MPMoviePlayerPlaybackDidFinishNotification, nullptr,
            [this](const NSNotification& n) { reasons.push_back(static_cast<int>(n.userInfo[MPMoviePlayerPlaybackDidFinishReasonUserInfoKey].intValue())); });
    }
    void TearDown() override
    {
        // The observer's lambda holds a bare `this`, so it is removed first, before the movie, the
        // root and the host go.
        NSNotificationCenter::defaultCenter().removeObserver(token.get());
        movie.reset();
        root.reset();
        host.reset();
        MediaTest::TearDown();
    }
    void present(const std::string& file)
    {
        movie = alloc<MPMoviePlayerViewController>();
        movie->initWithContentURL(bundleURL(file));
        presentMoviePlayerViewControllerAnimated(*root, movie);
        advance(1);
    }
    void press(UIView* view)
    {
        // The point is half the size in the view's own coordinates, so it is the centre only for
        // bounds that start at zero. Converting to a null view gives window coordinates, which the
        // tap needs.
        CGPoint centre = view->convertPointToView(CGPointMake(view->bounds().size.width / 2, view->bounds().size.height / 2), nullptr);
        host->tap(centre);
    }

    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<MPMoviePlayerViewController> movie;
    std::shared_ptr<NSObject> token;
    std::vector<int> reasons;
};

}

TEST_F(FullScreenPlayer, PlaysWhenShownPausesOnItsButtonAndLeavesOnDone)
{
    present("movies/mv10.mp4");
    EXPECT_EQ(root->presentedViewController(), movie);
    EXPECT_EQ(movie->moviePlayer()->playbackState(), MPMoviePlaybackStatePlaying);
    press(movie->playPauseButton());
    EXPECT_EQ(movie->moviePlayer()->playbackState(), MPMoviePlaybackStatePaused);
    double pausedAt = movie->moviePlayer()->currentPlaybackTime();
    advance(2);
    // Exact equality is meant: two seconds on the clock must not move a paused movie at all.
    EXPECT_EQ(movie->moviePlayer()->currentPlaybackTime(), pausedAt);
    press(movie->doneButton());
    advance(1);
    EXPECT_EQ(reasons, std::vector<int> { MPMovieFinishReasonUserExited });
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(FullScreenPlayer, ReportsTheEndOfTheMovieOrItsFailureAndGoes)
{
    // Both movies run in the same fixture, so the reasons are cleared for each; comparing the
    // whole list also catches a finish reported twice.
    for (auto [file, reason] : { std::pair { "movies/mv2.mp4", MPMovieFinishReasonPlaybackEnded }, std::pair { "fixtures/damaged.mp4", MPMovieFinishReasonPlaybackError } }) {
        SCOPED_TRACE(file);
        reasons.clear();
        present(file);
        advance(4);
        EXPECT_EQ(reasons, std::vector<int> { reason });
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
}

TEST_F(FullScreenPlayer, TheSliderSeeks)
{
    present("movies/mv10.mp4");
    // Setting the value in code sends no action, so the event a drag would cause is sent by hand.
    // The clock is not advanced afterwards, so the playing movie is still at the place it was sent
    // to.
    movie->positionSlider()->setValue(0.5);
    movie->positionSlider()->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_NEAR(movie->moviePlayer()->currentPlaybackTime(), 4.0, 1e-6);
}
