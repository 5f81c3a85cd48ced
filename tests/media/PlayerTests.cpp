/*
 * Runs the player classes against bundled movies and files made on the spot, mostly by comparing
 * the picture in a layer with what a plain decode of the same file gives at the same time. A test
 * usually builds a Playback, which ties an item, a player and a layer together and lets them get
 * ready, then moves the clock by hand with advance() and looks at the time, the picture and the
 * count of end reports. Other tests call MediaFile, compositions, the frame grabber or the
 * compositor directly. Only one test runs on the real clock.
 */
#include "support/media/BareDecode.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualClockSteps.h"
#include "DamagedMovie.h"
#include "LongMovie.h"
#include "MediaFixture.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/AVAssetImageGenerator.h"
#include "platform/media/AVMutableComposition.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/MediaFile.h"
#include "platform/quartz/CACompositor.h"

#include <cairo.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// A player showing one item in a layer, counting the item's end reports.
struct Playback {
    std::shared_ptr<AVPlayerItem> item;
    std::shared_ptr<AVPlayer> player;
    std::shared_ptr<AVPlayerLayer> layer;
    // Kept so that the destructor can take the observer away again.
    std::shared_ptr<NSObject> endToken;
    int ends { 0 };

    // The observer's block keeps a bare pointer to this object, so a Playback has to stay where it
    // was built for as long as the observer is registered.
    explicit Playback(const std::shared_ptr<AVAsset>& asset)
    {
        item = AVPlayerItem::playerItemWithAsset(asset);
        player = AVPlayer::playerWithPlayerItem(item);
        layer = AVPlayerLayer::playerLayerWithPlayer(player);
        // Passing the item as the object limits the count to this item's end, so two Playbacks in
        // one test do not count each other's.
        endToken = NSNotificationCenter::defaultCenter().addObserverForName(AVPlayerItemDidPlayToEndTimeNotification, item.get(),
            [this](const NSNotification&) { ++ends; });
        // Prepared, with its first picture decoded and shown.
        advanceVirtualClockWithTheThreads(0);
    }
    // Without this the notification centre would keep a block that writes to `ends` after the
    // object is gone.
    ~Playback() { NSNotificationCenter::defaultCenter().removeObserver(endToken.get()); }
    double seconds() const { return CMTimeGetSeconds(player->currentTime()); }
};

// Lays `copies` whole runs of the asset end to end. Each one goes in at the composition's duration
// so far, so with a 3 s clip they start at 0, 3, 6 and so on.
std::shared_ptr<AVMutableComposition> looped(const std::shared_ptr<AVAsset>& asset, int copies)
{
    auto composition = AVMutableComposition::composition();
    CMTimeRange range = CMTimeRangeMake(CMTimeMake(0, 600), asset->duration());
    for (int i = 0; i < copies; ++i)
        EXPECT_TRUE(composition->insertTimeRange(range, asset, composition->duration(), nullptr));
    return composition;
}

}

TEST_F(MediaTest, AssetsTellTheirLengthTracksAndWhetherTheyPlay)
{
    // For a file that does not load, `seconds` is not looked at: the test wants an invalid
    // duration there, not a zero one.
    struct Case {
        const char* file;
        bool loads;
        double seconds;
        size_t video;
        size_t audio;
    };
    for (const Case& c : {
             Case { "movies/mv2.mp4", true, 3.0, 1, 0 },
             Case { "movies/mv10.mp4", true, 8.0, 1, 0 },
             Case { "fixtures/clip_with_audio.mp4", true, 2.05, 1, 1 }, // the sound encoder's priming samples
             Case { "Right.wav", true, 0.24, 0, 1 },
             Case { "fixtures/damaged.mp4", false, 0, 0, 0 },
             Case { "fixtures/not_audio.wav", false, 0, 0, 0 },
             Case { "movies/missing.mp4", false, 0, 0, 0 },
         }) {
        SCOPED_TRACE(c.file);
        // Making the asset succeeds even for a missing file. The failure shows only when its keys
        // are asked for.
        auto asset = AVURLAsset::URLAssetWithURL(bundleURL(c.file));
        NSError error;
        EXPECT_EQ(asset->statusOfValueForKey("tracks", &error), c.loads ? AVKeyValueStatusLoaded : AVKeyValueStatusFailed);
        EXPECT_EQ(asset->isPlayable(), c.loads);
        // The reason is empty exactly when the file loads, so a failure without a reason is caught
        // as well as a reason without a failure.
        EXPECT_EQ(error.localizedFailureReason.empty(), c.loads);
        // The tolerance of 0.03 s leaves room for lengths that are not round numbers in the file's
        // own time units.
        if (c.loads)
            EXPECT_NEAR(CMTimeGetSeconds(asset->duration()), c.seconds, 0.03);
        else
            EXPECT_FALSE(CMTIME_IS_VALID(asset->duration()));
        // An asset that failed must answer with empty track lists, which the zeros in the last
        // three cases check.
        EXPECT_EQ(asset->tracksWithMediaType(AVMediaTypeVideo).size(), c.video);
        EXPECT_EQ(asset->tracksWithMediaType(AVMediaTypeAudio).size(), c.audio);
    }
}

TEST_F(MediaTest, OnlyFileAndWebAddressesOpenAndContentNamesStayInTheBundle)
{
    for (const char* address : { "ftp://127.0.0.1/movie.mp4", "mailto:someone@example.org", "tel:123" }) {
        SCOPED_TRACE(address);
        NSError error;
        // A refused address gives both a null file and a filled reason, since the caller has
        // nothing else to tell the user.
        EXPECT_EQ(MediaFile::open(*NSURL::URLWithString(address), &error), nullptr);
        EXPECT_FALSE(error.localizedFailureReason.empty());
    }
    // A file name that looks like another protocol stays a file name.
    NSError error;
    EXPECT_EQ(MediaFile::open(*NSURL::fileURLWithPath("/tmp/concat:a.mp4|b.mp4"), &error), nullptr);

    struct Case {
        const char* name;
        const char* path;
    };
    // An empty path means refused. Two dots inside a name are fine, as in "mv..2.mp4", but a ".."
    // component is refused wherever it stands, even in "movies/..", which would lead no further
    // than the bundle itself. Absolute and empty names are refused too.
    for (const Case& c : { Case { "movies/mv2.mp4", "/b/movies/mv2.mp4" }, Case { "mv..2.mp4", "/b/mv..2.mp4" }, Case { "../etc/passwd", "" },
             Case { "movies/../../x.mp4", "" }, Case { "movies/..", "" }, Case { "/etc/passwd", "" }, Case { "", "" } }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(confinedMediaPath("/b", c.name), c.path);
    }
}

TEST_F(MediaTest, ThePlayerShowsTheFramesABareDecodeGivesAtEachTime)
{
    BareMovie bare = decodeWholeMovie(bundleFile("movies/mv10.mp4"));
    // Guards the comparisons below: a reference with too few frames would make them say little.
    ASSERT_GT(bare.frames.size(), 70u);
    Playback playback(AVURLAsset::URLAssetWithURL(bundleURL("movies/mv10.mp4")));
    ASSERT_EQ(playback.item->status(), AVPlayerItemStatusReadyToPlay);
    EXPECT_NEAR(CMTimeGetSeconds(playback.item->duration()), 8.0, 0.03);
    // The first picture is there before play() is called, because the constructor has already let
    // the player prepare.
    EXPECT_TRUE(samePicture(playback.layer->contents(), bare.frameAt(0), bare.width, bare.height));

    playback.player->play();
    double shown = 0;
    // The steps are uneven on purpose of coverage: short ones of 0.05 s, then jumps of over a
    // second that pass many frames at once. The last time stays just under the 8 s length, so no
    // end is reported.
    for (double at : { 0.05, 0.1, 0.25, 1.0, 2.55, 4.4, 7.95 }) {
        SCOPED_TRACE(at);
        // advance() takes a step, not a time. Going from 0.1 to 0.25 moves the clock by 0.15.
        advance(at - shown);
        shown = at;
        EXPECT_NEAR(playback.seconds(), at, 1e-6);
        EXPECT_TRUE(samePicture(playback.layer->contents(), bare.frameAt(at), bare.width, bare.height));
    }
    EXPECT_EQ(playback.ends, 0);
}

TEST_F(MediaTest, SeekingIsExactAndAPausedPlayerStandsStill)
{
    BareMovie bare = decodeWholeMovie(bundleFile("movies/mv10.mp4"));
    Playback playback(AVURLAsset::URLAssetWithURL(bundleURL("movies/mv10.mp4")));
    // The order makes the player seek forwards and backwards, to the very start and to almost the
    // end.
    for (double at : { 4.35, 0.0, 7.99, 2.0 }) {
        SCOPED_TRACE(at);
        // Zero tolerance on both sides asks for this exact time. The fine timescale keeps 4.35
        // from being rounded before it gets there.
        playback.player->seekToTime(CMTimeMakeWithSeconds(at, NSEC_PER_SEC_TIMESCALE), kCMTimeZero, kCMTimeZero);
        // A whole second passes while paused, so a clock that kept running would show as 5.35
        // instead of 4.35.
        advance(1);
        EXPECT_NEAR(playback.seconds(), at, 1e-6);
        EXPECT_TRUE(samePicture(playback.layer->contents(), bare.frameAt(at), bare.width, bare.height));
    }
    // Seeking past the end lands on the end.
    playback.player->seekToTime(CMTimeMakeWithSeconds(20, 600));
    // The time asked for was 20 s, so the position must have been held to the movie's length.
    EXPECT_NEAR(playback.seconds(), 8.0, 0.03);
}

TEST_F(MediaTest, ASeekConvertsOnlyTheFrameItLandsOn)
{
    // A second between key frames: the seek decodes its way from 4.0 to 4.35.
    BareMovie bare = decodeWholeMovie(bundleFile("movies/mv10.mp4"));
    auto file = MediaFile::open(*bundleURL("movies/mv10.mp4"), nullptr);
    ASSERT_TRUE(file && file->seek(4.35));
    // The seek itself already makes the picture it lands on, before anyone asks for a frame.
    EXPECT_EQ(file->picturesMade(), 1u) << "the frames passed on the way are not converted";
    auto shown = file->nextVideoFrame();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(samePicture(shown->image, bare.frameAt(4.35), bare.width, bare.height));
    // The frame decoded past the target follows in order, converted when asked for.
    auto next = file->nextVideoFrame();
    ASSERT_TRUE(next);
    // Comparing with the frame's own time below avoids assuming the movie's frame rate.
    EXPECT_GT(next->time, 4.35);
    EXPECT_TRUE(samePicture(next->image, bare.frameAt(next->time), bare.width, bare.height));
    // One picture from the seek and one from asking for the second frame.
    EXPECT_EQ(file->picturesMade(), 2u);
    // A seek straight after another throws the held frame away unconverted.
    ASSERT_TRUE(file->seek(6.75) && file->seek(1.5));
    // Two were made before, and each of the two seeks adds the one it lands on. A fifth would mean
    // that the frame held behind a target had been converted for nothing.
    EXPECT_EQ(file->picturesMade(), 4u);
    auto again = file->nextVideoFrame();
    ASSERT_TRUE(again);
    EXPECT_TRUE(samePicture(again->image, bare.frameAt(1.5), bare.width, bare.height));
}

// On the real clock the player never waits for its decoder: a seek empties
// what was decoded ahead, and the layers must keep the last picture until the
// new position's frame is there (a slider dragged, a clip looping back to its
// start), never show nothing. Each wait is for that frame to show, under a
// generous limit; the layer is looked at after every piece of work the run
// loop does.
TEST_F(MediaTest, OnTheRealClockASeekKeepsThePictureUntilTheNewPositionHasOne)
{
    BareMovie bare = decodeWholeMovie(bundleFile("movies/mv10.mp4"));
    // Comes before the Playback is built, so the player prepares and runs on the real clock from
    // the start.
    loop().useRealClock();
    Playback playback(AVURLAsset::URLAssetWithURL(bundleURL("movies/mv10.mp4")));
    ASSERT_EQ(playback.item->status(), AVPlayerItemStatusReadyToPlay);
    bool blank = false;
    // Runs the loop until `shown` answers true, or gives false after 60 s. The limit only ends a
    // hung test, as a wait stops as soon as its condition holds.
    auto waitFor = [&](const std::function<bool()>& shown) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            // Looked at before `shown`, and once true it stays true, so a gap of a single turn is
            // still known when the wait is over.
            blank = blank || !playback.layer->contents();
            if (shown())
                return true;
            // At most 10 ms at a time, so that the layer is looked at often and the deadline is
            // checked even when nothing happens.
            loop().runModeBeforeDate(loop().now() + 0.01);
        }
        return false;
    };
    // Makes the condition for one time. `at` is copied, since the returned function outlives this
    // call's parameter, while the rest refers to the test's own variables.
    auto showing = [&](double at) { return [&, at] { return samePicture(playback.layer->contents(), bare.frameAt(at), bare.width, bare.height); }; };
    ASSERT_TRUE(waitFor([&] { return playback.layer->contents() != nullptr; })) << "the first picture";
    // The layer may well have been empty before its first picture, so only gaps from here on
    // count.
    blank = false;

    // Paused, as the control panel's slider scrubs.
    for (double at : { 4.35, 0.0, 7.99, 2.0 }) {
        SCOPED_TRACE(at);
        playback.player->seekToTime(CMTimeMakeWithSeconds(at, NSEC_PER_SEC_TIMESCALE), kCMTimeZero, kCMTimeZero);
        EXPECT_TRUE(waitFor(showing(at)));
    }
    EXPECT_FALSE(blank) << "a layer was handed no picture while paused";

    // Playing, as the media pop-up loops its clip by seeking back to the start.
    playback.player->seekToTime(CMTimeMakeWithSeconds(6.0, NSEC_PER_SEC_TIMESCALE));
    playback.player->play();
    // Passing 6.2 after a seek to 6.0 shows that the clock really moves, so the next seek happens
    // during playback.
    ASSERT_TRUE(waitFor([&] { return playback.seconds() > 6.2; }));
    playback.player->seekToTime(kCMTimeZero);
    EXPECT_TRUE(waitFor([&] {
        // The real clock has run on by the time the picture is looked at, so no single frame can
        // be expected. Any frame from the first second will do.
        for (const BareFrame& frame : bare.frames)
            if (frame.time < 1.0 && samePicture(playback.layer->contents(), frame, bare.width, bare.height))
                return true;
        return false;
    })) << "a picture from the start";
    EXPECT_FALSE(blank) << "a layer was handed no picture while playing";
}

TEST_F(MediaTest, AClipLongerThanItsPlayReportsItsEndOnce)
{
    Playback playback(AVURLAsset::URLAssetWithURL(bundleURL("movies/mv10.mp4")));
    playback.player->play();
    // Stops 0.1 s short of the end. The next 0.2 s crosses it, and the last 5 s check that it is
    // not reported again.
    advance(7.9);
    EXPECT_EQ(playback.ends, 0);
    advance(0.2);
    EXPECT_EQ(playback.ends, 1);
    EXPECT_EQ(playback.player->rate(), 0) << "the default action at the end pauses";
    advance(5);
    EXPECT_EQ(playback.ends, 1);
}

TEST_F(MediaTest, AShortClipRepeatedTwentySixTimesPlaysSeventyEightSecondsAndLoopsBySeekingToZero)
{
    auto clip = AVURLAsset::URLAssetWithURL(bundleURL("movies/mv2.mp4"));
    BareMovie bare = decodeWholeMovie(bundleFile("movies/mv2.mp4"));
    Playback playback(looped(clip, 26));
    EXPECT_NEAR(CMTimeGetSeconds(playback.item->duration()), 78.0, 0.1);
    // Without this the player would pause itself at the end, and the seek to zero would leave it
    // standing on the first frame.
    playback.player->setActionAtItemEnd(AVPlayerActionAtItemEndNone);
    // The notification centre holds the block, so a strong pointer in it would keep the item alive
    // until the observer is removed.
    std::weak_ptr<AVPlayerItem> item = playback.item;
    auto loop = NSNotificationCenter::defaultCenter().addObserverForName(AVPlayerItemDidPlayToEndTimeNotification, playback.item.get(),
        [item](const NSNotification&) { item.lock()->seekToTime(kCMTimeZero); });
    playback.player->play();

    // Each copy shows the clip's own frames from its start again.
    advance(3.05);
    // With copies of 3 s, 3.05 s lies 0.05 s into the second one.
    EXPECT_TRUE(samePicture(playback.layer->contents(), bare.frameAt(0.05), bare.width, bare.height));
    // 3.05 + 74.9 = 77.95. The 26th copy starts at 75, so this is 2.95 s into the clip and still
    // before the end.
    advance(74.9);
    EXPECT_EQ(playback.ends, 0);
    EXPECT_TRUE(samePicture(playback.layer->contents(), bare.frameAt(2.95), bare.width, bare.height));
    advance(0.1);
    EXPECT_EQ(playback.ends, 1);
    // The clock moved to 78.05, past the end at about 78, so the position must have wrapped round
    // to near zero.
    EXPECT_LT(playback.seconds(), 0.1) << "seeking to zero starts it again";
    EXPECT_EQ(playback.player->rate(), 1);
    advance(1.0);
    // The position is read back, because it depends on just when the seek took hold. It lies in
    // the first copy, so it is also a time in the clip.
    EXPECT_TRUE(samePicture(playback.layer->contents(), bare.frameAt(playback.seconds()), bare.width, bare.height));
    // This observer is not the one that Playback looks after, so it has to be removed by hand.
    NSNotificationCenter::defaultCenter().removeObserver(loop.get());
}

TEST_F(MediaTest, ACompositionTakesNoRangeFromAnUnreadableAsset)
{
    auto composition = AVMutableComposition::composition();
    auto damaged = AVURLAsset::URLAssetWithURL(bundleURL("fixtures/damaged.mp4"));
    NSError error;
    EXPECT_FALSE(composition->insertTimeRange(CMTimeRangeMake(kCMTimeZero, CMTimeMake(600, 600)), damaged, kCMTimeZero, &error));
    // Fails only when both texts are empty, as either one is enough to tell what went wrong.
    EXPECT_FALSE(error.localizedFailureReason.empty() && error.localizedDescription.empty());
    EXPECT_FALSE(composition->isPlayable());
    // Prepared anyway, an empty composition fails its item instead of hanging.
    Playback playback(composition);
    EXPECT_EQ(playback.item->status(), AVPlayerItemStatusFailed);
}

TEST_F(MediaTest, DamagedMissingAndNonMovieFilesFailTheirItem)
{
    // The last of these is a sound file that loads as an asset, as the first test shows. It has no
    // picture track, and its item is expected to fail here all the same.
    for (const char* file : { "fixtures/damaged.mp4", "movies/missing.mp4", "fixtures/not_audio.wav", "Right.wav" }) {
        SCOPED_TRACE(file);
        int statusChanges = 0;
        auto item = AVPlayerItem::playerItemWithURL(bundleURL(file));
        // Registered before the player is made, so that no change can slip by uncounted.
        auto token = item->addObserver("status", [&] { ++statusChanges; });
        auto player = AVPlayer::playerWithPlayerItem(item);
        EXPECT_EQ(item->status(), AVPlayerItemStatusUnknown) << "the status changes on a later turn";
        advance(0);
        EXPECT_EQ(item->status(), AVPlayerItemStatusFailed);
        ASSERT_TRUE(item->error().has_value());
        EXPECT_FALSE(item->error()->localizedDescription.empty());
        EXPECT_EQ(statusChanges, 1);
        player->play();
        advance(1);
        // play() on a failed item must not set the clock going.
        EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 0);
        // The block refers to `statusChanges`, which ends with this turn of the loop, so it must
        // go first.
        item->removeObserver(token);
    }
}

// The file gives out where a paused movie seeks (cut short on disk after it
// was opened): the item fails with a reason, as one that never opened does,
// the last picture stays, and nothing is left to wake the main loop (a
// paused player looked again for the missing picture every 10 ms for as long
// as it lived).
TEST_F(MediaTest, APausedMovieWhoseDecodingFailsFailsItsItemAndStopsLooking)
{
    TemporaryFolder folder("velmora-cut-movie");
    std::string path = folder.file("cut.mp4");
    // The test cuts the file, so it works on a copy and leaves the bundled movie whole for the
    // others.
    std::filesystem::copy_file(bundleFile("movies/mv10.mp4"), path);
    Playback playback(AVURLAsset::URLAssetWithURL(NSURL::fileURLWithPath(path)));
    ASSERT_EQ(playback.item->status(), AVPlayerItemStatusReadyToPlay);
    // Kept as a pointer, because the check after the failure is that the layer holds this very
    // image and not just an equal one.
    CGImageRef first = playback.layer->contents();
    ASSERT_TRUE(first);
    int statusChanges = 0;
    auto token = playback.item->addObserver("status", [&] { ++statusChanges; });

    // Only an eighth of the bytes is left, while the seek goes to 6 s of about 8, so its data is
    // no longer there to read.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 8);
    playback.player->seekToTime(CMTimeMakeWithSeconds(6, NSEC_PER_SEC_TIMESCALE));
    advance(0);
    EXPECT_EQ(playback.item->status(), AVPlayerItemStatusFailed);
    // One change from ready to failed. The observer was added after the item had become ready, so
    // that earlier change is not in the count.
    EXPECT_EQ(statusChanges, 1);
    ASSERT_TRUE(playback.item->error().has_value());
    EXPECT_FALSE(playback.item->error()->localizedFailureReason.empty());
    EXPECT_EQ(playback.layer->contents(), first) << "the last picture stays";
    // An empty answer means that no timer or other work is scheduled, so the paused player has
    // stopped trying.
    EXPECT_FALSE(loop().nextDueTime().has_value()) << "something still wakes the main loop";

    EXPECT_EQ(playback.player->rate(), 0);

    // Played on, it stays where it failed.
    playback.player->play();
    advance(1);
    // The position stays at the time that was asked for, though no picture for it was ever
    // decoded.
    EXPECT_NEAR(playback.seconds(), 6, 1e-6);
    EXPECT_FALSE(loop().nextDueTime().has_value());
    playback.item->removeObserver(token);
}

// A picture packet the decoder refuses (every byte of it noise) is skipped,
// as players do: the movie plays on past it, showing what a bare decode
// gives at each time (the picture before the damage stays for its frame),
// to its end.
TEST_F(MediaTest, APicturePacketTheDecoderRefusesIsSkippedAndTheMoviePlaysOn)
{
    TemporaryFolder folder("velmora-damaged-picture");
    std::string clean = folder.file("clean.nut");
    std::string path = folder.file("damaged.nut");
    ASSERT_EQ(writeLongMovie(clean, 8, 0, 8), "");
    ASSERT_EQ(copyWithDamagedPackets(clean, path, { PacketDamage::Kind::Overwritten, false, 3, 3.5 }), "");
    // Decoded from the damaged copy, not the clean one, so the reference lacks the same picture
    // that the player has to do without.
    BareMovie bare = decodeWholeMovie(path);
    ASSERT_EQ(bare.frames.size(), 15u) << "the decoder refuses one of the 16 pictures";

    Playback playback(AVURLAsset::URLAssetWithURL(NSURL::fileURLWithPath(path)));
    ASSERT_EQ(playback.item->status(), AVPlayerItemStatusReadyToPlay);
    playback.player->play();
    for (double at : { 2.5, 3.0, 3.5, 5.0, 7.5 }) {
        SCOPED_TRACE(at);
        // The step is measured from the player's own position, so the first one is 2.5 s and a
        // small drift would not add up.
        advance(at - playback.seconds());
        EXPECT_TRUE(samePicture(playback.layer->contents(), bare.frameAt(at), bare.width, bare.height));
    }
    // Takes the clock to 8.5 s, beyond the last picture, so that the end is reported.
    advance(1);
    EXPECT_EQ(playback.item->status(), AVPlayerItemStatusReadyToPlay) << "the damage does not stop the movie";
    EXPECT_EQ(playback.ends, 1);
}

TEST_F(MediaTest, PeriodicObserversFollowTheClockWhilePlayingAndStopWhenRemoved)
{
    Playback playback(AVURLAsset::URLAssetWithURL(bundleURL("movies/mv10.mp4")));
    std::vector<double> times;
    auto token = playback.player->addPeriodicTimeObserverForInterval(CMTimeMakeWithSeconds(0.5, NSEC_PER_SEC_TIMESCALE),
        [&](CMTime time) { times.push_back(CMTimeGetSeconds(time)); });
    // Two intervals long, so an observer driven by the real passing of time instead of the movie's
    // would have been called.
    advance(1);
    EXPECT_TRUE(times.empty()) << "no calls while paused";
    playback.player->play();
    advance(1.2);
    // In 1.2 s of play the calls fall at 0.5 and 1.0, and the next one at 1.5 is not reached yet.
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0], 0.5, 1e-6);
    EXPECT_NEAR(times[1], 1.0, 1e-6);
    playback.player->removeTimeObserver(token);
    // Carries the movie from 1.2 to 3.2 s, past several more multiples of the interval.
    advance(2);
    EXPECT_EQ(times.size(), 2u);
}

TEST_F(MediaTest, ThePreparedToPlayNotificationNamesItsPlayer)
{
    std::vector<NSObject*> senders;
    // With no object given, it hears the notification from whichever player sends it.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName(MPMediaPlaybackIsPreparedToPlayDidChangeNotification, nullptr,
        [&](const NSNotification& n) { senders.push_back(n.object.get()); });
    Playback first(AVURLAsset::URLAssetWithURL(bundleURL("movies/mv2.mp4")));
    Playback second(AVURLAsset::URLAssetWithURL(bundleURL("movies/mv10.mp4")));
    // The order is certain because the first constructor lets its player finish preparing before
    // the second one is built.
    EXPECT_EQ(senders, (std::vector<NSObject*> { first.player.get(), second.player.get() }));
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
}

TEST_F(MediaTest, TheFrameGrabberGivesTheExactFrameOfAFileOrAComposition)
{
    BareMovie bare = decodeWholeMovie(bundleFile("movies/mv2.mp4"));
    auto clip = AVURLAsset::URLAssetWithURL(bundleURL("movies/mv2.mp4"));
    struct Case {
        std::shared_ptr<AVAsset> asset;
        double at;
        // Where `at` falls within the clip itself: 4.55 s in the composition is 1.55 s into the
        // second 3 s copy.
        double inClip;
    };
    for (const Case& c : { Case { clip, 1.25, 1.25 }, Case { looped(clip, 3), 4.55, 1.55 }, Case { looped(clip, 3), 0, 0 } }) {
        SCOPED_TRACE(c.at);
        auto generator = AVAssetImageGenerator::assetImageGeneratorWithAsset(c.asset);
        CGImageRef picture = generator->copyCGImageAtTime(CMTimeMakeWithSeconds(c.at, 600), nullptr, nullptr);
        EXPECT_TRUE(samePicture(picture, bare.frameAt(c.inClip), bare.width, bare.height));
    }
    // A file that cannot be read gives a null picture.
    NSError error;
    auto broken = AVAssetImageGenerator::assetImageGeneratorWithAsset(AVURLAsset::URLAssetWithURL(bundleURL("fixtures/damaged.mp4")));
    EXPECT_EQ(broken->copyCGImageAtTime(kCMTimeZero, nullptr, &error), nullptr);
}

TEST_F(MediaTest, ALayerGetsPicturesDecodedAtThePixelsItCoversOnScreen)
{
    // The demo's movies are 480 x 630.
    struct Case {
        CGSize bounds;
        CGFloat scale;
        const char* gravity;
        int width, height;
        // Put on the layer's parent and not on the layer, to check that scaling higher up in the
        // tree counts as well.
        CGFloat transformScale = 1;
    };
    // The sizes follow from bounds times scale. At 320 x 500 and scale 2 there are 640 x 1000
    // pixels; the width limits, and 630 * 640 / 480 = 840. For 100 x 210 the height is 630 * 100 /
    // 480 = 131.25, so 131. Plain resize ignores the shape, and aspect fill keeps the full 315
    // rows although only 100 fit.
    for (const Case& c : {
             Case { { 320, 500 }, 2, AVLayerVideoGravityResizeAspect, 640, 840 }, // fitted by width, at the window's scale
             Case { { 100, 210 }, 1, AVLayerVideoGravityResizeAspect, 100, 131 }, // a fraction of a pixel rounds
             Case { { 200, 100 }, 2, AVLayerVideoGravityResize, 400, 200 },
             Case { { 240, 100 }, 1, AVLayerVideoGravityResizeAspectFill, 240, 315 },
             // A movie-sized view scaled onto the organ's picture, as the main screen shows it.
             Case { { 480, 630 }, 2, AVLayerVideoGravityResizeAspect, 640, 840, 2.0 / 3 },
         }) {
        SCOPED_TRACE(c.gravity);
        // The reference is decoded straight to the expected size, so a layer that decoded at
        // another size and scaled afterwards would not match.
        BareMovie bare = decodeWholeMovie(bundleFile("movies/mv10.mp4"), c.width, c.height);
        auto item = AVPlayerItem::playerItemWithURL(bundleURL("movies/mv10.mp4"));
        auto player = AVPlayer::playerWithPlayerItem(item);
        auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
        layer->setVideoGravity(c.gravity);
        layer->setContentsScale(c.scale);
        layer->setBounds({ { 0, 0 }, c.bounds });
        auto holder = alloc_init<CALayer>(); // the transform may sit on a superlayer
        holder->setAffineTransform(CGAffineTransformMakeScale(c.transformScale, c.transformScale));
        holder->addSublayer(layer);
        // The first turn comes after gravity, scale, bounds and parent are all set, so the first
        // picture is already decoded for the final size.
        advance(0);
        EXPECT_TRUE(samePicture(layer->contents(), bare.frameAt(0), c.width, c.height));
        player->play();
        advance(1.3);
        EXPECT_TRUE(samePicture(layer->contents(), bare.frameAt(1.3), c.width, c.height));
    }
}

TEST_F(MediaTest, TheCompositorCopiesAFittedMovieFrameUnchanged)
{
    BareMovie bare = decodeWholeMovie(bundleFile("movies/mv10.mp4"), 640, 840);
    auto root = alloc_init<CALayer>();
    root->setFrame(CGRectMake(0, 0, 320, 480));
    auto player = AVPlayer::playerWithURL(bundleURL("movies/mv10.mp4"));
    auto picture = AVPlayerLayer::playerLayerWithPlayer(player);
    picture->setContentsScale(2);
    // 320 x 420 has the same shape as 480 x 630, so the movie fills the layer without bars. At
    // scale 2 it covers 640 x 840 pixels, starting at row 60.
    picture->setFrame(CGRectMake(0, 30, 320, 420));
    root->addSublayer(picture);
    advance(0);
    player->play();
    advance(2.2);

    cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 960);
    CACompositor::renderTreeIntoSurface(*root, screen, 2);
    // Cairo wants pending drawing finished before the pixels are read directly.
    cairo_surface_flush(screen);
    const BareFrame& expected = bare.frameAt(2.2);
    const uint8_t* pixels = cairo_image_surface_get_data(screen);
    int stride = cairo_image_surface_get_stride(screen);
    int differing = 0;
    // Goes row by row, because the surface's stride may be longer than the 640 * 4 bytes of a
    // picture row. The 60 skips the strip above the layer.
    for (int y = 0; y < 840; ++y)
        differing += std::memcmp(pixels + size_t(y + 60) * stride, expected.pixels.data() + size_t(y) * 640 * 4, 640 * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ from the decoded frame";
    cairo_surface_destroy(screen);
}
