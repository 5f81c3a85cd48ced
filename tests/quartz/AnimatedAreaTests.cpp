#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CALayer.h"

#include "Canvas.h"
#include "SolidLayers.h"
#include "support/VirtualClockTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// A window whose layer model stays as it is while animations run is composed
// again only where they draw (CACompositor::animatedArea): each frame redraws
// the pixels of what animates now and of what it drew at the previous frame.
// These cases compose one picture that way, frame after frame, and another in
// whole at each frame; the two must show the same picture.

namespace {

// A 7 x 5 picture with sharp colour steps, so that filtering when scaled
// shows at the edges.
CGImageRef checkered()
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            pixels.push_back((x + y) % 2 ? 0xFF2060E0 : 0xFFF0C020);
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), 7, 5, 7 * 4, false);
}

std::shared_ptr<CABasicAnimation> animation(const char* keyPath, CAValue from, CAValue to)
{
    auto animation = CABasicAnimation::animationWithKeyPath(keyPath);
    animation->setFromValue(std::move(from));
    animation->setToValue(std::move(to));
    animation->setDuration(0.8);
    animation->setAutoreverses(true);
    animation->setRepeatCount(1e9);
    return animation;
}

class AnimatedArea : public VirtualClockTest {
protected:
    // A screen that stays still around what a case animates: a backdrop, a
    // scaled picture and a shadowed panel that the animated layers cross.
    std::shared_ptr<CALayer> still(CGRect bounds)
    {
        auto root = solid(bounds, rgb(0.2, 0.22, 0.25));
        auto picture = CALayer::layer();
        picture->setFrame({ 10, 8, 70, 50 });
        picture->setContents(checkered());
        root->addSublayer(picture);
        auto panel = solid({ 40, 40, 70, 40 }, rgb(0.1, 0.1, 0.1, 0.8));
        panel->setCornerRadius(6);
        panel->setShadowOpacity(0.7);
        panel->setShadowRadius(3);
        panel->setShadowOffset({ 0, 3 });
        root->addSublayer(panel);
        return root;
    }
};

}

TEST_F(AnimatedArea, ComposingOnlyWhereAnimationsDrawGivesTheWholePictureFrameAfterFrame)
{
    const CGRect bounds { 0, 0, 120, 90 };
    struct Case {
        const char* name;
        // Adds what animates to the still screen.
        std::function<void(CALayer& root)> animate;
    };
    const Case cases[] = {
        { "a pulsing line of text with a part outside its bounds", [](CALayer& root) {
             auto line = solid({ 45, 70, 60, 8 }, rgb(1, 0.6, 0));
             line->addSublayer(solid({ -6, 2, 4, 4 }, rgb(1, 1, 1)));
             line->addAnimation(animation("opacity", 0.0, 1.0), "pulse");
             root.addSublayer(line);
         } },
        { "a shadowed card sliding under a turned, still parent", [](CALayer& root) {
             auto parent = CALayer::layer();
             parent->setFrame({ 20, 20, 80, 50 });
             parent->setAffineTransform(CGAffineTransformMakeRotation(0.3));
             auto card = solid({ 0, 0, 20, 14 }, rgb(0.9, 0.2, 0.2));
             card->setShadowOpacity(0.8);
             card->setShadowRadius(2);
             card->setShadowOffset({ 2, 3 });
             parent->addSublayer(card);
             card->addAnimation(animation("position", CGPoint { 10, 10 }, CGPoint { 70, 40 }), "slide");
             root.addSublayer(parent);
         } },
        { "a scaled picture turning like a spinner", [](CALayer& root) {
             auto spinner = CALayer::layer();
             spinner->setFrame({ 70, 10, 22, 16 });
             spinner->setContents(checkered());
             spinner->addAnimation(animation("transform.rotation", 0.0, 2 * M_PI), "spin");
             root.addSublayer(spinner);
         } },
        { "a fading group that holds a shadowed child", [](CALayer& root) {
             auto group = solid({ 5, 50, 50, 30 }, rgb(0.3, 0.5, 0.9, 0.6));
             auto child = solid({ 10, 5, 20, 12 }, rgb(1, 1, 1));
             child->setShadowOpacity(1);
             child->setShadowRadius(4);
             group->addSublayer(child);
             group->addAnimation(animation("opacity", 0.2, 1.0), "fade");
             root.addSublayer(group);
         } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = still(bounds);
        c.animate(*root);
        Canvas partly(120, 90, 2);
        Canvas whole(120, 90, 2);
        partly.render(*root);
        // What starts wholly transparent draws nothing yet.
        CGRect before = CACompositor::animatedArea(*root);
        for (int frame = 1; frame <= 12; ++frame) {
            advance(0.13);
            CGRect now = CACompositor::animatedArea(*root);
            ASSERT_FALSE(CGRectIsNull(now)) << "frame " << frame;
            auto pixels = CACompositor::pixelsOf(CGRectUnion(before, now), partly.scale(), partly.width(), partly.height());
            ASSERT_TRUE(pixels);
            EXPECT_LT(pixels->width * pixels->height, partly.width() * partly.height() / 2) << "frame " << frame << " redraws a part";
            partly.render(*root, *pixels);
            whole.render(*root);
            // A scaled picture's filter places its samples in steps of 1/128
            // of a source pixel, counted from where the drawing starts: a
            // colour step in it may round a few levels apart.
            ASSERT_EQ(partly.differingPixels(whole, 6), 0) << "frame " << frame;
            before = now;
        }
    }
}

TEST_F(AnimatedArea, NothingAnimatesWhereNothingIsShown)
{
    auto root = still({ 0, 0, 120, 90 });
    EXPECT_TRUE(CGRectIsNull(CACompositor::animatedArea(*root))) << "a still screen";
    auto hidden = solid({ 0, 0, 30, 30 }, rgb(1, 0, 0));
    hidden->setHidden(true);
    auto spinner = solid({ 5, 5, 10, 10 }, rgb(1, 1, 1));
    spinner->addAnimation(animation("transform.rotation", 0.0, 2 * M_PI), "spin");
    hidden->addSublayer(spinner);
    root->addSublayer(hidden);
    EXPECT_TRUE(CGRectIsNull(CACompositor::animatedArea(*root))) << "a spinner in a hidden view";
    EXPECT_FALSE(CACompositor::pixelsOf(CGRectNull, 2, 240, 180));
    EXPECT_FALSE(CACompositor::pixelsOf({ 200, 10, 20, 20 }, 2, 240, 180)) << "off the surface";
    auto pixels = CACompositor::pixelsOf({ 10.25, 5, 20, 20.5 }, 2, 240, 180);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->x, 18);
    EXPECT_EQ(pixels->y, 8);
    EXPECT_EQ(pixels->x + pixels->width, 63);
    EXPECT_EQ(pixels->y + pixels->height, 53);
}
