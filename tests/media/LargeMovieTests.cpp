#include "support/media/BareDecode.h"
#include "support/TemporaryFolder.h"
#include "LargeMovie.h"
#include "MediaFixture.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURL.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/MediaFile.h"

#include <thread>

// A movie too large for one thread to decode at its pace is decoded on
// FFmpeg's own threads, which hold frames in flight: every seek still lands
// on its exact frame, with the next one after it, in the file and in a player.

TEST_F(MediaTest, ALargeMovieDecodesOnFFmpegsThreadsAndEachSeekLandsOnItsExactFrame)
{
    TemporaryFolder folder("velmora-large-movie");
    std::string path = folder.file("large.mp4");
    constexpr int kPictures = 24;
    constexpr double kRate = 120; // pictures a second
    ASSERT_EQ(writeLargeMovie(path, kPictures, 10), "");
    // Small pictures: the decoding is what is under test.
    constexpr int kWidth = 64, kHeight = 36;
    BareMovie bare = decodeWholeMovie(path, kWidth, kHeight);
    ASSERT_EQ(bare.frames.size(), size_t(kPictures));

    NSError error;
    std::unique_ptr<MediaFile> file = MediaFile::open(*NSURL::fileURLWithPath(path), &error);
    ASSERT_TRUE(file) << error.localizedFailureReason;
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GT(file->decodingThreads(), 1);
    }
    EXPECT_EQ(MediaFile::open(*bundleURL("movies/mv10.mp4"), &error)->decodingThreads(), 1) << "a small movie, on the caller's thread";

    file->setPictureSize(kWidth, kHeight);
    // A key frame, the frames after it, between two frames, the last before
    // the next key frame and that key frame, the last frame, back to the start.
    for (int at : { 0, 1, 3, 9, 10, 15, 23, 0 }) {
        for (double seconds : { at / kRate, (at + 0.5) / kRate }) {
            SCOPED_TRACE(seconds);
            ASSERT_TRUE(file->seek(seconds));
            std::optional<MediaFile::VideoFrame> frame = file->nextVideoFrame();
            ASSERT_TRUE(frame);
            EXPECT_NEAR(frame->time, at / kRate, 1e-6);
            EXPECT_TRUE(samePicture(frame->image, bare.frames[at], kWidth, kHeight));
            std::optional<MediaFile::VideoFrame> next = file->nextVideoFrame();
            ASSERT_EQ(next.has_value(), at + 1 < kPictures);
            if (next) {
                EXPECT_TRUE(samePicture(next->image, bare.frames[at + 1], kWidth, kHeight));
            }
        }
    }

    // The player's first picture after its seeks.
    auto player = AVPlayer::playerWithURL(NSURL::fileURLWithPath(path));
    auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
    layer->setContentsScale(1);
    layer->setBounds({ { 0, 0 }, { double(kWidth), double(kHeight) } });
    advance(0);
    for (int at : { 13, 4, 22 }) {
        SCOPED_TRACE(at);
        player->seekToTime(CMTimeMakeWithSeconds(at / kRate, 600), kCMTimeZero, kCMTimeZero);
        advance(0);
        EXPECT_TRUE(samePicture(layer->contents(), bare.frames[at], kWidth, kHeight));
    }
}
