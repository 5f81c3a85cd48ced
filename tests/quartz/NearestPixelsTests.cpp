#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CALayerPictures.h"

#include "Canvas.h"
#include "SolidLayers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A picture decoded at the size it covers on screen (a movie's frames) rarely
// lands on whole pixels: its place is rounded to the picture's size, and the
// layer sits wherever the layout put it. An opaque one whose place is within
// half a pixel of its own size is copied, pixel for pixel, to the nearest
// whole pixels; anything else is filtered into its place as before.

namespace {

// Sharp colour steps everywhere, so any resampling shows.
CGImageRef stripes(size_t width, size_t height, bool opaque)
{
    std::vector<uint32_t> pixels;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            pixels.push_back(((x + 2 * y) % 3 == 0 ? 0xFF20A040 : (x % 2 ? 0xFFE0C020 : 0xFF3040D0)) & (opaque || x % 4 ? 0xFFFFFFFF : 0x80FFFFFF));
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, !opaque);
}

// Whether the canvas holds the picture's pixels unchanged with its top left at (x, y).
bool holdsPicture(const Canvas& canvas, const CGImage& picture, int x, int y)
{
    for (size_t row = 0; row < picture.height(); ++row)
        for (size_t column = 0; column < picture.width(); ++column) {
            uint32_t p = reinterpret_cast<const uint32_t*>(picture.data() + row * picture.bytesPerRow())[column];
            Canvas::Pixel expected { int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24) };
            if (!(canvas.at(x + int(column), y + int(row)) == expected))
                return false;
        }
    return true;
}

}

TEST(NearestPixels, AnOpaquePictureWithinHalfAPixelOfItsPlaceIsCopiedToTheNearestWholePixels)
{
    struct Case {
        const char* what;
        CGRect frame; // points, at scale 2
        bool opaque;
        bool copied;
        int x, y; // the nearest whole pixels to its top left
    };
    // The picture is 40 x 30 pixels: 20 x 15 points at the scale.
    for (const Case& c : {
             Case { "on whole pixels", { 5, 6, 20, 15 }, true, true, 10, 12 },
             Case { "a fraction of a pixel off", { 5.2, 6.3, 20, 15 }, true, true, 10, 13 },
             Case { "a little smaller and off", { 5.2, 6.1, 19.85, 14.9 }, true, true, 10, 12 },
             Case { "a little larger", { 4.9, 6, 20.2, 15.2 }, true, true, 10, 12 },
             Case { "transparent in places, off", { 5.2, 6.3, 20, 15 }, false, false, 10, 13 },
             Case { "a pixel smaller", { 5, 6, 19.5, 15 }, true, false, 10, 12 },
         }) {
        SCOPED_TRACE(c.what);
        auto root = solid({ 0, 0, 40, 30 }, rgb(0, 0, 0));
        auto layer = CALayer::layer();
        layer->setFrame(c.frame);
        layer->setContents(stripes(40, 30, c.opaque));
        root->addSublayer(layer);
        Canvas canvas(40, 30, 2);
        canvas.render(*root);
        EXPECT_EQ(holdsPicture(canvas, *layer->contents(), c.x, c.y), c.copied);
        if (!c.copied) {
            // Filtered, it still fills its place.
            EXPECT_FALSE(canvas.at(int(c.frame.origin.x * 2) + 4, int(c.frame.origin.y * 2) + 4) == (Canvas::Pixel { 0, 0, 0, 255 }));
        }
    }
}

TEST(NearestPixels, TheBackdropIsLaidUnderAllTheCopiedPictureDoesNotCover)
{
    // The window's opaque backdrop is left out where an opaque picture covers
    // whole pixels of its place; the copy, up to half a pixel off its place,
    // covers every one of them.
    auto root = solid({ 0, 0, 40, 30 }, rgb(0.9, 0.1, 0.1));
    auto layer = CALayer::layer();
    layer->setFrame({ 5.3, 6.3, 19.8, 14.8 });
    layer->setContents(stripes(40, 30, true));
    root->addSublayer(layer);
    Canvas direct(40, 30, 2);
    direct.render(*root);
    CALayerPictures pictures;
    Canvas composed(40, 30, 2);
    // Composed as a window is, twice: the second frame starts from the first's pixels.
    CACompositor::composeTreeIntoSurface(*root, composed.surface(), 2, pictures, CACurrentMediaTime());
    CACompositor::composeTreeIntoSurface(*root, composed.surface(), 2, pictures, CACurrentMediaTime());
    EXPECT_EQ(composed.differingPixels(direct), 0);
    EXPECT_TRUE(holdsPicture(composed, *layer->contents(), 11, 13));
}
