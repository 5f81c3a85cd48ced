#include "platform/host/FrameComposer.h"
#include "platform/quartz/CALayer.h"

#include "quartz/Canvas.h"
#include "quartz/SolidLayers.h"
#include "support/VirtualClockTest.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A window's frame lays its opaque backdrop only where nothing opaque drawn
// later covers it (the organ's picture over the black window): each pixel
// left out must then be covered whole. These screens put an opaque picture
// or background where it covers the backdrop in part, at half-pixel edges,
// under a parent that fades or clips it, or not opaque at all; composed
// into a surface full of another colour, each frame must show what the tree
// drawn directly shows.

namespace {

CGImageRef plainPicture(uint32_t pixel, size_t width = 6, size_t height = 4)
{
    std::vector<uint32_t> pixels(width * height, pixel);
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, (pixel >> 24) != 0xFF);
}

std::shared_ptr<CALayer> pictureLayer(CGRect frame, uint32_t pixel = 0xFF3080C0)
{
    auto layer = CALayer::layer();
    layer->setFrame(frame);
    layer->setContents(plainPicture(pixel));
    return layer;
}

void fillWithMagenta(const Canvas& canvas)
{
    cairo_t* cr = cairo_create(canvas.surface());
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
}

class Backdrop : public VirtualClockTest { };

}

TEST_F(Backdrop, IsLaidWhereverWhatIsDrawnOverItDoesNotCoverItWhole)
{
    struct Case {
        const char* name;
        std::function<void(CALayer& root)> build;
    };
    const Case cases[] = {
        { "an opaque picture", [](CALayer& root) { root.addSublayer(pictureLayer({ 10, 10, 60, 40 })); } },
        { "an opaque picture at half-pixel edges", [](CALayer& root) { root.addSublayer(pictureLayer({ 10.25, 10.5, 60.5, 40.25 })); } },
        { "an opaque background under a later, translucent sibling", [](CALayer& root) {
             root.addSublayer(solid({ 5, 5, 80, 50 }, rgb(0.9, 0.4, 0.1)));
             root.addSublayer(solid({ 20, 20, 80, 50 }, rgb(0.1, 0.4, 0.9, 0.5)));
         } },
        { "an opaque picture half outside a parent that masks it", [](CALayer& root) {
             auto parent = CALayer::layer();
             parent->setFrame({ 30, 20, 40, 40 });
             parent->setMasksToBounds(true);
             parent->addSublayer(pictureLayer({ -20, -10, 50, 30 }));
             root.addSublayer(parent);
         } },
        { "an opaque picture under a parent that fades", [](CALayer& root) {
             auto parent = CALayer::layer();
             parent->setFrame({ 0, 0, 100, 70 });
             parent->setOpacity(0.5);
             parent->addSublayer(pictureLayer({ 10, 10, 60, 40 }));
             root.addSublayer(parent);
         } },
        { "an opaque picture in rounded corners", [](CALayer& root) {
             auto picture = pictureLayer({ 10, 10, 60, 40 });
             picture->setCornerRadius(8);
             picture->setMasksToBounds(true);
             root.addSublayer(picture);
         } },
        { "a picture with translucent pixels", [](CALayer& root) { root.addSublayer(pictureLayer({ 10, 10, 60, 40 }, 0x80402010)); } },
        { "an opaque background turned", [](CALayer& root) {
             auto turned = solid({ 20, 15, 50, 30 }, rgb(0.2, 0.8, 0.3));
             turned->setAffineTransform(CGAffineTransformMakeRotation(0.4));
             root.addSublayer(turned);
         } },
        { "an opaque picture filling its bounds by aspect, past them", [](CALayer& root) {
             auto picture = pictureLayer({ 10, 20, 60, 20 });
             picture->setContentsGravity(kCAGravityResizeAspectFill);
             root.addSublayer(picture);
         } },
        { "an opaque picture centred in smaller bounds", [](CALayer& root) {
             auto picture = pictureLayer({ 20, 20, 2, 2 });
             picture->setContents(plainPicture(0xFF3080C0, 60, 40));
             picture->setContentsGravity(kCAGravityCenter);
             root.addSublayer(picture);
         } },
        { "an opaque picture that is hidden", [](CALayer& root) {
             auto picture = pictureLayer({ 10, 10, 60, 40 });
             picture->setHidden(true);
             root.addSublayer(picture);
         } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = solid({ 0, 0, 100, 70 }, rgb(0.05, 0.05, 0.05));
        c.build(*root);
        for (double scale : { 1.0, 2.0, 1.5 }) {
            SCOPED_TRACE(scale);
            Canvas composed(100, 70, scale);
            Canvas direct(100, 70, scale);
            fillWithMagenta(composed);
            FrameComposer composer;
            composer.compose(*root, composed.surface(), scale);
            direct.render(*root);
            EXPECT_EQ(composed.differingPixels(direct, 6), 0);
        }
    }
}

// A frame composed in part takes the cover the last whole frame found only
// while nothing in the layer model has changed since: here the covering
// picture goes (hidden, or its pixels turned translucent) and the frame that
// composes only its place must lay the backdrop there again.
TEST_F(Backdrop, AFrameComposedInPartLaysItWhereTheCoverHasGone)
{
    const std::pair<const char*, std::function<void(CALayer& picture)>> changes[] = {
        { "hidden", [](CALayer& picture) { picture.setHidden(true); } },
        { "translucent", [](CALayer& picture) { picture.setContents(plainPicture(0x40201008)); } },
    };
    for (auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto root = solid({ 0, 0, 100, 70 }, rgb(0.05, 0.05, 0.05));
        auto picture = pictureLayer({ 10, 10, 60, 40 });
        root->addSublayer(picture);
        Canvas composed(100, 70, 2);
        Canvas direct(100, 70, 2);
        FrameComposer composer;
        composer.compose(*root, composed.surface(), 2);
        change(*picture);
        auto& rectangles = composer.compose(*root, composed.surface(), 2);
        ASSERT_EQ(rectangles.size(), 1u);
        EXPECT_LT(rectangles.front().width, 200) << "composed in part";
        direct.render(*root);
        EXPECT_EQ(composed.differingPixels(direct, 6), 0);
    }
}
