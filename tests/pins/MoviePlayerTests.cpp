/*
 * Plays short clips through the player's view controller on the virtual clock and checks looping,
 * the end notice, scrubbing, screenshots and failures. open() returns while the movie is still
 * being prepared; advance(0) or a turn of the run loop lets it become ready, so code placed before
 * that sees the preparing state. A clip that loops never reports an end, while one that plays once
 * reports it to the delegate, which the listener counts.
 */
#include "PinsMediaTest.h"

#include "pins/AVPlayerPlaybackView.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/UISlider.h"
#include "support/VirtualClockSteps.h"

#include <cstdlib>

namespace {

// Records end notices so that a test can tell both how often they came and what they carried.
struct EndListener : NSObject, AVPlayerPlaybackDelegate {
    void endPlaybackMovie(NSObject* object) override
    {
        ++ends;
        lastObject = object;
    }
    int ends { 0 };
    // Starts as a non-null marker that is never dereferenced, so a null handed over by the player
    // can be told from no call at all.
    NSObject* lastObject { reinterpret_cast<NSObject*>(1) };
};

struct MoviePlayerTest : PinsMediaTest {
    // The delegate is set after the URL but before the clock moves, so it is in place before
    // playback can end.
    std::shared_ptr<AVPlayerPlaybackViewController> open(const std::string& file)
    {
        auto player = alloc_init<AVPlayerPlaybackViewController>();
        host->window().addSubview(player->view());
        player->setURL(NSURL::fileURLWithPath(bundleFile(file)));
        player->setDelegate(listener);
        return player;
    }
    double seconds(const AVPlayerPlaybackViewController& player) { return CMTimeGetSeconds(player.player()->currentTime()); }
    // The movie's frames are decoded before the clock reaches them.
    void advance(double seconds) { advanceVirtualClockWithTheThreads(seconds); }

    std::shared_ptr<EndListener> listener = alloc<EndListener>();
};

}

// The 3 s clip repeated 26 times makes one item of 78 s. Looping is decided as soon as the URL is
// set, before the item is ready.
TEST_F(MoviePlayerTest, AShortClipLoopsAsTwentySixCopiesAndStartsAgainWithoutTellingTheDelegate)
{
    auto player = open("movies/mv2.mp4");
    EXPECT_TRUE(player->loop());
    EXPECT_TRUE(player->inPrepair());
    advance(0); // the movie opens on other threads
    EXPECT_FALSE(player->inPrepair());
    EXPECT_NEAR(CMTimeGetSeconds(player->playerItemDuration()), 78.0, 0.01);
    player->play();
    advance(77.9);
    EXPECT_NEAR(seconds(*player), 77.9, 1e-6);
    // Passes the joint at 78 s: 77.9 + 0.2 leaves the position about 0.1 s into the next round.
    advance(0.2);
    EXPECT_LT(seconds(*player), 0.2) << "started again from the beginning";
    EXPECT_TRUE(player->isPlaying());
    // Takes the player past the end of the long item once more, still without a notice.
    advance(80);
    EXPECT_EQ(listener->ends, 0);
}

TEST_F(MoviePlayerTest, ALongerClipPlaysOnceThenTellsTheDelegateWithNil)
{
    auto player = open("movies/mv10.mp4");
    EXPECT_FALSE(player->loop());
    advance(0); // the movie opens on other threads
    EXPECT_NEAR(CMTimeGetSeconds(player->playerItemDuration()), 8.0, 0.01);
    player->play();
    // The steps enclose the end of the 8 s clip: nothing is reported at 7.95 s, and one notice has
    // come by 8.05 s.
    advance(7.95);
    EXPECT_EQ(listener->ends, 0);
    advance(0.1);
    EXPECT_EQ(listener->ends, 1);
    EXPECT_EQ(listener->lastObject, nullptr);
    EXPECT_FALSE(player->isPlaying());
    // Shows that the end is reported once and not again while the player rests at its end.
    advance(10);
    EXPECT_EQ(listener->ends, 1);
}

TEST_F(MoviePlayerTest, BeforeTheItemIsReadyTheScrubberOnlyGetsItsMinimum)
{
    auto player = open("movies/mv10.mp4");
    auto url = player->URL();
    // Both values differ from what a reset would give. With no duration known yet, the minimum
    // goes back to 0 and the value of 0.7 stays, so the slider does not jump while loading.
    player->mScrubber()->setMinimumValue(0.5);
    player->mScrubber()->setValue(0.7);
    player->syncScrubber();
    EXPECT_TRUE(player->inPrepair());
    EXPECT_EQ(player->mScrubber()->minimumValue(), 0.0f);
    EXPECT_EQ(player->mScrubber()->value(), 0.7f);
    EXPECT_FALSE(player->mPlayButton()->isEnabled());

    // The very same address object again changes nothing.
    auto item = player->mPlayerItem();
    player->setURL(url);
    EXPECT_EQ(player->mPlayerItem(), item);
    advance(0); // the movie opens on other threads
    EXPECT_TRUE(player->mPlayButton()->isEnabled());
    EXPECT_EQ(player->title(), "mv10.mp4");
}

// Beginning a scrub stores the current rate and stops the player, scrub() seeks to the slider's
// fraction of the duration, and ending restores the stored rate. On the 8 s clip, 0.5 seeks to 4 s
// and 0.25 to 2 s.
TEST_F(MoviePlayerTest, ScrubbingSavesTheRateSeeksAndRestoresIt)
{
    auto player = open("movies/mv10.mp4");
    host->runLoop();
    UISlider* scrubber = player->mScrubber().get();
    player->play();
    advance(1);
    player->beginScrubbing(scrubber);
    EXPECT_EQ(player->player()->rate(), 0.0f);
    EXPECT_TRUE(player->isPlaying()) << "a playing movie counts as playing while scrubbed";
    EXPECT_TRUE(player->isScrubbing());
    scrubber->setValue(0.5);
    player->scrub(scrubber);
    EXPECT_NEAR(seconds(*player), 4.0, 1e-6);
    advance(2);
    EXPECT_NEAR(seconds(*player), 4.0, 1e-6) << "held still while the finger is down";
    player->endScrubbing(scrubber);
    EXPECT_EQ(player->player()->rate(), 1.0f);
    EXPECT_FALSE(player->isScrubbing());
    advance(1);
    // One second after the release at 4 s, so playback went on from the place sought and not from
    // where the scrub began.
    EXPECT_NEAR(seconds(*player), 5.0, 1e-6);
    EXPECT_NEAR(scrubber->value(), 5.0 / 8.0, 0.01) << "the periodic observer moves the slider again";

    // A paused movie stays paused after scrubbing.
    player->pause();
    player->beginScrubbing(scrubber);
    EXPECT_FALSE(player->isPlaying());
    scrubber->setValue(0.25);
    player->scrub(scrubber);
    player->endScrubbing(scrubber);
    // The stored rate was 0, so restoring it must not start the movie.
    EXPECT_EQ(player->player()->rate(), 0.0f);
    EXPECT_NEAR(seconds(*player), 2.0, 1e-6);
}

TEST_F(MoviePlayerTest, TheScreenshotIsTheFrameOnShow)
{
    auto player = open("movies/mv10.mp4");
    host->runLoop();
    player->play();
    advance(2.5);
    CGImageRef shot = player->screenshot();
    ASSERT_TRUE(shot);
    const auto& shown = player->mPlaybackView()->playerLayer().contents();
    ASSERT_TRUE(shown);
    // The layer holds the frame decoded at the pixels it covers on screen,
    // the screenshot at the clip's own size: the same spots are compared, in
    // flat places of the picture (the background, and the clip's progress bar
    // along the top, 31 % long at 2.5 of 8 s).
    auto at = [](const CGImage& image, double x, double y) { return image.pixelAt(static_cast<size_t>(x * image.width()), static_cast<size_t>(y * image.height())); };
    // The first spot lies in the background near the bottom; the second, a tenth of the way along
    // the top, lies inside the filled part of the progress bar.
    EXPECT_EQ(at(*shot, 0.5, 0.95), at(*shown, 0.5, 0.95));
    EXPECT_EQ(at(*shot, 0.1, 0.005), at(*shown, 0.1, 0.005));

    auto empty = alloc_init<AVPlayerPlaybackViewController>();
    // A player that was never given a movie has no frame and returns null.
    EXPECT_EQ(empty->screenshot(), nullptr);
}

// The control bar lies over the bottom 40 of the picture's 630 points and
// fades out by itself; whatever the clip draws there outlasts it and passes
// for the bar's own progress fill. Late in each clip the strip must still
// show nothing but the clip's background.
TEST_F(MoviePlayerTest, TheStripUnderTheControlBarShowsOnlyTheClipsBackground)
{
    for (const char* file : { "movies/mv2.mp4", "movies/mv9.mp4", "movies/mv10.mp4", "media/m102.mp4" }) {
        SCOPED_TRACE(file);
        auto player = open(file);
        host->runLoop();
        player->play();
        // Late in a 3 s clip, when a progress mark drawn in the picture would be long enough to
        // reach far across the strip.
        advance(2.6);
        CGImageRef frame = player->screenshot();
        ASSERT_TRUE(frame);
        size_t height = frame->height();
        // Taken at the left edge halfway down, well above the strip, as the colour to compare
        // with.
        auto background = frame->pixelAt(2, height / 2);
        auto near = [&](CGImage::Pixel p) {
            return std::abs(p.red - background.red) <= 24 && std::abs(p.green - background.green) <= 24 && std::abs(p.blue - background.blue) <= 24;
        };
        // Scales 40 of 630 points to the frame's pixels: a frame 630 high would start the strip at
        // row 590. Multiplying before dividing keeps the whole-number division from losing the
        // fraction early.
        size_t strip = height - height * 40 / 630;
        int off = 0;
        // Looks at every second pixel in both directions, a quarter of the strip, which keeps the
        // test quick.
        for (size_t y = strip; y < height; y += 2)
            for (size_t x = 0; x < frame->width(); x += 2)
                off += near(frame->pixelAt(x, y)) ? 0 : 1;
        EXPECT_EQ(off, 0) << "pixels in the strip that are not the background";
        player->stop();
    }
}

TEST_F(MoviePlayerTest, StopOnADelegateThatDoesNotAnswerOnlyPauses)
{
    auto player = open("movies/mv10.mp4");
    // A plain NSObject does not implement the delegate's interface, so stop() has nobody to tell
    // and must still pause.
    player->setDelegate(alloc<NSObject>());
    host->runLoop();
    player->play();
    advance(1);
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(listener->ends, 0);
}

// A damaged file and an absent one end the same way: inPrepair() stays true for good, and
// failedToPrepare() tells this from a movie still loading. Calling play() in that state leads to
// no end notice.
TEST_F(MoviePlayerTest, AFileThatCannotBePreparedShowsOneAlertAndNeverStarts)
{
    for (const char* file : { "fixtures/damaged.mp4", "movies/missing.mp4" }) {
        SCOPED_TRACE(file);
        auto player = open(file);
        host->runLoop();
        auto alerts = UIAlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_FALSE(alerts[0]->title().empty());
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
        EXPECT_TRUE(player->inPrepair());
        EXPECT_TRUE(player->failedToPrepare());
        player->play();
        advance(2);
        EXPECT_EQ(listener->ends, 0);
        // Visible alerts are shared by the process; left in place, this one would make the next
        // case count two.
        UIAlertView::discardVisibleAlerts();
    }
}
