#include "support/TemporaryFolder.h"
#include "MediaFixture.h"
#include "TurnedMovie.h"

#include "platform/foundation/NSURL.h"
#include "platform/media/AVAssetImageGenerator.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/MediaFile.h"

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
#include <cmath>
#include <utility>

// A phone stores what it films upright on its side, with a display matrix
// that turns it back. The players show such a movie turned, at its turned
// size, with the pictures FFmpeg's own turn gives: its decode turned by the
// filters its command puts before a stream with that matrix.

namespace {

struct Turn {
    const char* what;
    double clockwise; // degrees
    bool mirrored;    // left to right after the turn
    bool upsideDown;
    const char* ffmpegFilters;
};

constexpr Turn kTurns[] = {
    { "a phone held upright", 90, false, false, "transpose=clock" },
    { "held upright the other way round", -90, false, false, "transpose=cclock" },
    { "upside down", 180, false, false, "hflip,vflip" },
    { "a quarter turn and a whisker", 90.4, false, false, "transpose=clock" },
    { "a mirrored quarter turn", 90, true, false, "transpose=cclock_flip" },
    { "a quarter turn mirrored top to bottom", 90, false, true, "transpose=clock_flip" },
    { "mirrored left to right", 0, true, false, "hflip" },
    { "mirrored top to bottom", 0, false, true, "vflip" },
};

// The reduced bundle's movie is 160 x 210 as stored.
constexpr int kStoredWidth = 160;
constexpr int kStoredHeight = 210;

// The copy of the demo movie turned so, in `folder`.
std::string turnedCopy(const TemporaryFolder& folder, const std::string& source, const Turn& turn)
{
    int32_t matrix[9];
    av_display_rotation_set(matrix, turn.clockwise);
    av_display_matrix_flip(matrix, turn.mirrored, turn.upsideDown);
    std::string path = folder.file("turned.mp4");
    std::string problem = copyWithDisplayMatrix(source, path, matrix);
    EXPECT_EQ(problem, "");
    return path;
}

}

TEST_F(MediaTest, ATurnedMovieHasItsTurnedSizeAndFFmpegsOwnTurnedPictures)
{
    for (const Turn& turn : kTurns) {
        SCOPED_TRACE(turn.what);
        TemporaryFolder folder("velmora-turned-movie");
        std::string path = turnedCopy(folder, bundleFile("movies/mv2.mp4"), turn);
        BareMovie reference = turnedBareMovie(path, turn.ffmpegFilters);
        ASSERT_FALSE(reference.frames.empty());

        NSError error;
        std::unique_ptr<MediaFile> file = MediaFile::open(*NSURL::fileURLWithPath(path), &error);
        ASSERT_TRUE(file) << error.localizedFailureReason;
        EXPECT_EQ(std::pair(file->width(), file->height()), std::pair(reference.width, reference.height));

        // Thumbnails.
        auto generator = AVAssetImageGenerator::assetImageGeneratorWithAsset(AVURLAsset::URLAssetWithURL(NSURL::fileURLWithPath(path)));
        for (double at : { 0.0, 1.25 }) {
            CGImageRef picture = generator->copyCGImageAtTime(CMTimeMakeWithSeconds(at, 600), nullptr, nullptr);
            EXPECT_TRUE(samePicture(picture, reference.frameAt(at), reference.width, reference.height)) << "at " << at << " s";
        }
    }
}

TEST_F(MediaTest, APlayerLayerFitsATurnedMovieAndShowsItTurnedAtThePixelsItCovers)
{
    for (const Turn& turn : { kTurns[0], kTurns[2], kTurns[4] }) {
        SCOPED_TRACE(turn.what);
        TemporaryFolder folder("velmora-turned-movie");
        std::string path = turnedCopy(folder, bundleFile("movies/mv2.mp4"), turn);
        bool quarter = std::lround(turn.clockwise / 90) % 2 != 0;
        int shownWidth = quarter ? kStoredHeight : kStoredWidth, shownHeight = quarter ? kStoredWidth : kStoredHeight;

        // A square place at scale 2: the turned movie fitted in it by its own shape.
        auto player = AVPlayer::playerWithURL(NSURL::fileURLWithPath(path));
        auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
        layer->setContentsScale(2);
        layer->setBounds({ { 0, 0 }, { 300, 300 } });
        advance(0);
        double fit = std::min(600.0 / shownWidth, 600.0 / shownHeight);
        int width = int(std::lround(shownWidth * fit)), height = int(std::lround(shownHeight * fit));
        CGRect place = layer->contentsPlace();
        EXPECT_NEAR(place.size.width, width / 2.0, 0.5);
        EXPECT_NEAR(place.size.height, height / 2.0, 0.5);

        BareMovie reference = quarter ? turnedBareMovie(path, turn.ffmpegFilters, height, width) : turnedBareMovie(path, turn.ffmpegFilters, width, height);
        ASSERT_FALSE(reference.frames.empty());
        EXPECT_TRUE(samePicture(layer->contents(), reference.frameAt(0), width, height));
        player->play();
        advance(1.3);
        EXPECT_TRUE(samePicture(layer->contents(), reference.frameAt(1.3), width, height));
    }
}
