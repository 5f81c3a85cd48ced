#include "support/media/BareDecode.h"
#include "MediaFixture.h"

#include "platform/host/FrameComposer.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerLayer.h"

#include "quartz/SolidLayers.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The main screen shows a movie in a movie-sized view that a transform fits
// onto the organ's picture, stretched a little more one way than the other.
// The player decodes each picture at the pixels the video's rectangle covers
// there; the window's frames copy it unchanged, frame after frame, with no
// picture of the layer made for a frame.

TEST_F(MediaTest, AMovieStretchedUnevenlyOntoTheScreenIsCopiedFrameAfterFrameInTheVideosRectangle)
{
    struct Case {
        const char* what;
        CGSize bounds;
        CGPoint position;
        double scaleX, scaleY;
    };
    // The demo's movies are 480 x 630.
    for (const Case& c : {
             Case { "the video fills the bounds", { 480, 630 }, { 160.2, 240.3 }, 2.0 / 3, 417.0 / 630 },
             Case { "the video between bars", { 600, 630 }, { 160.3, 236.1 }, 0.5, 0.66 },
         }) {
        SCOPED_TRACE(c.what);
        auto root = solid({ 0, 0, 320, 480 }, rgb(0, 0, 0));
        auto player = AVPlayer::playerWithURL(bundleURL("movies/mv10.mp4"));
        auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
        layer->setContentsScale(2);
        layer->setBounds({ { 0, 0 }, c.bounds });
        layer->setPosition(c.position);
        layer->setAffineTransform(CGAffineTransformMakeScale(c.scaleX, c.scaleY));
        root->addSublayer(layer);
        advance(0);
        player->play();
        ASSERT_TRUE(layer->contents());
        int width = int(layer->contents()->width()), height = int(layer->contents()->height());
        BareMovie bare = decodeWholeMovie(bundleFile("movies/mv10.mp4"), width, height);

        // Where the video's rectangle, the whole video fitted in the bounds,
        // lands on the window's pixels.
        double fit = std::min(c.bounds.width / 480, c.bounds.height / 630);
        CGRect video = CGRectMake((c.bounds.width - 480 * fit) / 2, (c.bounds.height - 630 * fit) / 2, 480 * fit, 630 * fit);
        CGRect place = CGRectApplyAffineTransform(CGRectApplyAffineTransform(video, layer->transformToSuperlayer()), CGAffineTransformMakeScale(2, 2));
        EXPECT_NEAR(place.size.width, width, 0.5);
        EXPECT_NEAR(place.size.height, height, 0.5);
        int left = int(std::lround(place.origin.x)), top = int(std::lround(place.origin.y));

        FrameComposer composer;
        cairo_surface_t* screen = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 960);
        composer.compose(*root, screen, 2);
        uint64_t drawn = composer.pictures().picturesDrawn();
        for (double time : { 0.5, 1.0, 1.5 }) {
            advance(0.5);
            composer.compose(*root, screen, 2);
            cairo_surface_flush(screen);
            const BareFrame& expected = bare.frameAt(time);
            const uint8_t* pixels = cairo_image_surface_get_data(screen);
            int stride = cairo_image_surface_get_stride(screen);
            int differing = 0;
            for (int y = 0; y < height; ++y)
                differing += std::memcmp(pixels + size_t(y + top) * stride + size_t(left) * 4, expected.pixels.data() + size_t(y) * width * 4, size_t(width) * 4) != 0;
            EXPECT_EQ(differing, 0) << "rows that differ from the decoded frame at " << time << " s";
        }
        EXPECT_EQ(composer.pictures().picturesDrawn(), drawn) << "no picture of the layer made for a frame";
        cairo_surface_destroy(screen);
    }
}
