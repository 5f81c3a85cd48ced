/*
 * Plays real movie files through the help panel and through a link on a web page, and checks the
 * player's state, its position and the picture drawn. Time is virtual and moves only when a test
 * advances it, in steps that also give the decoding threads their turn. Each test follows a movie
 * from its opening to the point where the screen beneath it is back, whether the clip ended, was
 * closed by hand or could not be loaded.
 */
#include "DownloadHelpers.h"
#include "support/Eventually.h"
#include "ScreenWorld.h"

#include "catalogue/CatalogueMoviePlayers.h"
#include "catalogue/CustomWebView.h"
#include "catalogue/HelpAVMoviePlayer.h"
#include "catalogue/HelpView.h"
#include "catalogue/Helper.h"
#include "content/Store.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerView.h"
#include "platform/media/MPMoviePlayerViewController.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

#include "support/VirtualClockSteps.h"

#include <gtest/gtest.h>

namespace {

// Pixels inside `area` (points at scale 1) that are not near black: a movie
// picture has many, the black backdrop none.
int litPixels(const CGImageRef& image, CGRect area)
{
    int lit = 0;
    for (auto y = static_cast<size_t>(area.origin.y); y < static_cast<size_t>(CGRectGetMaxY(area)); ++y) {
        for (auto x = static_cast<size_t>(area.origin.x); x < static_cast<size_t>(CGRectGetMaxX(area)); ++x) {
            auto pixel = image->pixelAt(x, y);
            // Adds one when the three channels sum to more than 60, so a pixel of 20, 20, 20 is
            // still dark and one of 21, 20, 20 is lit.
            lit += pixel.red + pixel.green + pixel.blue > 60;
        }
    }
    return lit;
}

// The catalogue's screens with the platform's movie players installed, as the
// program runs them.
class CatalogueMovies : public ::testing::Test {
protected:
    // The players are installed for one test at a time and taken out again in the destructor.
    CatalogueMovies() { installCatalogueMoviePlayers(); }
    ~CatalogueMovies() override { uninstallCatalogueMoviePlayers(); }

    // Fills the help list with a single clip that starts at 0.5 seconds, shows the panel in the
    // window and gives it half a second to settle.
    std::shared_ptr<HelpView> openHelpPanel()
    {
        world_.store()->setHelpData(Array { Dictionary { { "section", "Getting started" },
            { "files", Array { Dictionary { { "newname", "Turn a part round" }, { "url", "help/zoom.mp4" }, { "from", "0.5" } } } } } });
        auto panel = alloc_init<HelpView>();
        world_.host().window().addSubview(panel);
        panel->showList();
        advance(0.5);
        return panel;
    }
    // A movie's frames are decoded before the clock reaches them.
    void advance(double seconds) { advanceVirtualClockWithTheThreads(seconds); }
    std::string bundleFile(const std::string& path) { return stringByAppendingPathComponent(NSBundle::mainBundle().resourcePath(), path); }

    ScreenWorld world_;
};

TEST_F(CatalogueMovies, HelpClipPlaysInTheEmbeddedPlayerFromItsStartSecondUntilItsEnd)
{
    auto panel = openHelpPanel();
    // Only the file and the title are passed, so the start second has to come from the list entry
    // set up in openHelpPanel().
    panel->touchDelegate("help/zoom.mp4", "Turn a part round");
    advance(0.2);
    auto player = std::dynamic_pointer_cast<HelpAVMoviePlayer>(panel->moviePlayer());
    ASSERT_TRUE(player);
    advance(0.1);
    const auto& item = player->player()->currentItem();
    ASSERT_EQ(item->status(), AVPlayerItemStatusReadyToPlay);
    double length = CMTimeGetSeconds(item->duration());
    // The clip must be longer than the position of 1.0 second checked below, or it would have
    // ended by then.
    ASSERT_GT(length, 1);
    EXPECT_EQ(player->rate(), 1);
    EXPECT_NEAR(player->currentTime(), 0.5, 0.15);
    advance(0.5);
    EXPECT_NEAR(player->currentTime(), 1.0, 0.15);

    // The embedded player's own view is in the backdrop and shows the clip's frames.
    auto movieView = std::dynamic_pointer_cast<AVPlayerView>(player->view());
    ASSERT_TRUE(movieView);
    EXPECT_EQ(movieView->player(), player->player());
    EXPECT_EQ(movieView->tag(), HelpView::movieViewTag);
    EXPECT_FALSE(movieView->isUserInteractionEnabled());
    EXPECT_GT(player->player()->shownFrames(), 0u);
    // Leaves out the top 40 points, where the bar with "Done" lies, so that only the movie's
    // picture is counted.
    EXPECT_GT(litPixels(world_.host().render(), CGRectMake(0, 40, 320, 440)), 1000);
    world_.snapshot("help-clip-playing");

    // The clip's own end brings the list back.
    advance(length);
    EXPECT_FALSE(panel->moviePlayer());
    advance(0.4);
    EXPECT_EQ(panel->navigationTitle()->text(), "Help");
    EXPECT_FALSE(panel->closeButton()->isHidden());
}

TEST_F(CatalogueMovies, HelpFileMissingFromTheBundleShowsNothingAndDoneBringsTheListBack)
{
    auto panel = openHelpPanel();
    // Starts the movie directly with a path that the list does not hold. The player is still made;
    // only its item fails, and the backdrop stays black.
    panel->playMovie("help/missing.mp4", "Turn a part round");
    advance(0.5);
    auto player = std::dynamic_pointer_cast<HelpAVMoviePlayer>(panel->moviePlayer());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->player()->currentItem()->status(), AVPlayerItemStatusFailed);
    EXPECT_EQ(litPixels(world_.host().render(), CGRectMake(0, 40, 320, 440)), 0);

    world_.host().tap({ 30, 20 }); // "Done"
    EXPECT_FALSE(panel->moviePlayer());
    advance(0.4);
    EXPECT_EQ(panel->navigationTitle()->text(), "Help");
}

TEST_F(CatalogueMovies, PageMP4LinkPlaysFullScreenFromTheServerAndThePlayerLeavesAtTheEnd)
{
    FileServer::File clip;
    // A real movie from the bundle, so the player can decode what the server sends. The check that
    // it is not empty keeps a missing file from looking like a playback fault.
    clip.body = fileContents(bundleFile("help/spin.mp4"));
    clip.contentType = "video/mp4";
    ASSERT_FALSE(clip.body.empty());
    world_.server().addFile("/pages/clip.mp4", clip);
    world_.server().addFile("/pages/knee.html", R"(<html><body><p><a href="clip.mp4">Watch the clip</a></p></body></html>)");

    auto page = Helper::getInstance()->showWebViewWithFrame({}, NSURL::URLWithString(world_.server().url("/pages/knee.html")), world_.mainScreen());
    ASSERT_TRUE(page);
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return !page->webView()->isLoading(); }));

    auto link = NSURLRequest::requestWithURL(NSURL::URLWithString(world_.server().url("/pages/clip.mp4")));
    // Stands for a click on the page's link. False tells the web view not to load the address
    // itself, because the helper opens it in the full-screen player.
    EXPECT_FALSE(Helper::getInstance()->webView(page->webView().get(), *link, UIWebViewNavigationTypeLinkClicked));
    advance(0.5);
    auto movie = std::dynamic_pointer_cast<MPMoviePlayerViewController>(world_.mainScreen()->presentedViewController());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->moviePlayer()->contentURL()->absoluteString(), world_.server().url("/pages/clip.mp4"));
    EXPECT_EQ(movie->moviePlayer()->playbackState(), MPMoviePlaybackStatePlaying);
    EXPECT_GE(world_.server().requestCount("/pages/clip.mp4"), 1);
    advance(0.5);
    EXPECT_GT(movie->moviePlayer()->currentPlaybackTime(), 0.5);
    EXPECT_GT(litPixels(world_.host().render(), CGRectMake(0, 0, 320, 436)), 1000);
    world_.snapshot("page-clip-full-screen");

    // At the end the player takes itself away and the page is there again.
    advance(movie->moviePlayer()->duration() + 1);
    EXPECT_FALSE(world_.mainScreen()->presentedViewController());
    EXPECT_TRUE(page->superview());
}

} // namespace
