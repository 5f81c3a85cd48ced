#include "platform/host/FrameComposer.h"
#include "platform/quartz/CALayer.h"

#include "quartz/Canvas.h"
#include "quartz/SolidLayers.h"
#include "support/VirtualClockTest.h"

#include <gtest/gtest.h>

#include <vector>

// The window keeps a picture of what a layer draws itself, so that a frame
// blends it instead of drawing the layer again. A layer whose drawing changes
// at each frame (a movie's pictures in a scaled layer) would cost a fresh
// picture, allocated and searched for its inked box, at each: it is drawn
// directly while it changes, and kept once it has stood a while.

namespace {

class ChangingLayer : public VirtualClockTest {
protected:
    // A picture of `width` x `height` pixels with sharp steps, different for each `seed`.
    static CGImageRef picture(int seed, size_t width = 9, size_t height = 6)
    {
        std::vector<uint32_t> pixels;
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width; ++x)
                pixels.push_back((x + y + size_t(seed)) % 3 ? 0xFF2060E0 : 0xFFF0C020 + uint32_t(seed % 7) * 0x100);
        return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, false);
    }

    // Composes a window frame of the tree, matched against the tree drawn directly.
    void frame(CALayer& root)
    {
        composer.compose(root, canvas.surface(), 2);
        direct.render(root);
        EXPECT_EQ(canvas.differingPixels(direct, 2), 0);
    }

    FrameComposer composer;
    Canvas canvas { 120, 90, 2 };
    Canvas direct { 120, 90, 2 };
};

}

TEST_F(ChangingLayer, APictureThatChangesAtEachFrameIsDrawnDirectlyAndKeptOnceItHasStood)
{
    auto root = solid({ 0, 0, 120, 90 }, rgb(0.2, 0.22, 0.25));
    // Scaled into its place, its drawing is worth keeping while it stays.
    auto movie = CALayer::layer();
    movie->setFrame({ 10.3, 8.6, 70, 47 });
    movie->setContentsGravity(CAContentsGravity::ResizeAspect);
    movie->setContents(picture(0));
    root->addSublayer(movie);
    const CALayerPictures& pictures = composer.pictures();
    frame(*root);
    EXPECT_EQ(pictures.count(), 1u) << "first found, it is kept";
    uint64_t drawn = pictures.picturesDrawn();

    for (int i = 1; i <= 30; ++i) {
        movie->setContents(picture(i));
        advance(1.0 / 30);
        frame(*root);
    }
    EXPECT_EQ(pictures.picturesDrawn(), drawn) << "a picture for every frame of a second's movie";
    EXPECT_EQ(pictures.count(), 0u);

    // Something else moves over it while it stays: its picture is blended
    // once it has stood a while, drawn directly until then.
    auto bar = solid({ 0, 20, 30, 6 }, rgb(0.9, 0.9, 0.9, 0.5));
    root->addSublayer(bar);
    for (int i = 1; i <= 15; ++i) {
        bar->setPosition({ bar->position().x + 4, bar->position().y });
        advance(1.0 / 30);
        frame(*root);
    }
    EXPECT_EQ(pictures.picturesDrawn(), drawn + 1) << "kept once, then blended at each frame";
    EXPECT_EQ(pictures.count(), 1u);
}
