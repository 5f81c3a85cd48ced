#include "platform/host/FrameComposer.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CADamage.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CALayerDelegate.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/quartz/CATransaction.h"

#include "quartz/Canvas.h"
#include "quartz/SolidLayers.h"
#include "support/VirtualClockTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

// A window whose layer model stays as it is while animations run is composed
// again only where they draw (FrameComposer): each frame redraws the pixels of
// what animates now and of what it drew at the previous frame, each animated
// layer on its own. These cases compose one picture that way, frame after
// frame, and another in whole at each frame; the two must show the same
// picture, also when the model changes or the scale does between frames. A
// change of what a layer shows within its place (a colour, a picture in its
// bounds, a layer shown or hidden, a pulse restarted) composes that layer's
// pixels, not the whole window.

namespace {

// A picture (7 x 5 unless told) with sharp colour steps, so that filtering
// when scaled shows at the edges.
CGImageRef checkered(uint32_t light = 0xFFF0C020, size_t width = 7, size_t height = 5)
{
    std::vector<uint32_t> pixels;
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
            pixels.push_back((x + y) % 2 ? 0xFF2060E0 : light);
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, false);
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
        picture = CALayer::layer();
        picture->setFrame({ 10, 8, 70, 50 });
        picture->setContents(checkered());
        root->addSublayer(picture);
        auto panel = solid({ 44, 44, 56, 30 }, rgb(0.1, 0.1, 0.1, 0.8));
        panel->setCornerRadius(6);
        panel->setShadowOpacity(0.7);
        panel->setShadowRadius(3);
        panel->setShadowOffset({ 0, 3 });
        root->addSublayer(panel);
        return root;
    }

    // The still screen's scaled picture.
    std::shared_ptr<CALayer> picture;
};

// The still screen's shadowed panel.
CALayer& shadowedPanel(CALayer& root) { return *root.sublayers()[1]; }

// A translucent bar with a rounded border and a title-like stripe, pulsing
// as the buttons to the neighbouring parts do along the picture's edges.
std::shared_ptr<CALayer> pulsingBar(CGRect frame)
{
    auto bar = solid(frame, rgb(0, 0, 0, 0.2));
    bar->setCornerRadius(5);
    bar->setBorderWidth(0.5);
    bar->setBorderColor(rgb(1, 1, 1));
    auto title = CALayer::layer();
    title->setFrame(CGRectInset(bar->bounds(), 4, frame.size.height / 3));
    title->setContents(checkered(0xFFFFFFFF));
    bar->addSublayer(title);
    bar->addAnimation(animation("opacity", 0.5, 1.0), "pulse");
    return bar;
}

// The same drawn as the program's edge buttons are: a translucent rounded
// background, a title the button drew at the screen's scale as its contents
// and a border, with no sublayers.
std::shared_ptr<CALayer> pulsingButton(CGRect frame)
{
    auto button = solid(frame, rgb(0, 0, 0, 0.2));
    button->setCornerRadius(5);
    button->setBorderWidth(0.5);
    button->setBorderColor(rgb(1, 1, 1));
    size_t width = size_t(frame.size.width * 2), height = size_t(frame.size.height * 2);
    std::vector<uint32_t> title(width * height, 0);
    for (size_t y = height / 3; y < 2 * height / 3; ++y)
        for (size_t x = 4; x + 4 < width; ++x)
            title[y * width + x] = (x / 3 + y) % 2 ? 0xFFFFFFFF : 0x80808080;
    button->setContents(CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(title.data()), width, height, width * 4, true));
    button->setContentsScale(2);
    button->addAnimation(animation("opacity", 0.5, 1.0), "pulse");
    return button;
}

}

TEST_F(AnimatedArea, ComposingOnlyWhereAnimationsDrawGivesTheWholePictureFrameAfterFrame)
{
    const CGRect bounds { 0, 0, 120, 90 };
    struct Case {
        const char* name;
        // Adds what animates to the still screen.
        std::function<void(CALayer& root)> animate;
        // Changes the model before a frame (none: it stays as it is).
        std::function<void(CALayer& root, int frame)> change;
        // Rectangles a frame that only animations change composes, at least.
        size_t rectangles { 1 };
        // Its changes within a layer's place are small: the frames after
        // them compose a part.
        bool smallChanges { false };
    };
    const Case cases[] = {
        { "a pulsing line of text with a part outside its bounds", [](CALayer& root) {
             auto line = solid({ 45, 70, 60, 8 }, rgb(1, 0.6, 0));
             line->addSublayer(solid({ -6, 2, 4, 4 }, rgb(1, 1, 1)));
             line->addAnimation(animation("opacity", 0.0, 1.0), "pulse");
             root.addSublayer(line);
         },
            nullptr },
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
         },
            nullptr },
        { "a scaled picture turning like a spinner", [](CALayer& root) {
             auto spinner = CALayer::layer();
             spinner->setFrame({ 70, 10, 22, 16 });
             spinner->setContents(checkered());
             spinner->addAnimation(animation("transform.rotation", 0.0, 2 * M_PI), "spin");
             root.addSublayer(spinner);
         },
            nullptr },
        { "a fading group that holds a shadowed child", [](CALayer& root) {
             auto group = solid({ 5, 50, 50, 30 }, rgb(0.3, 0.5, 0.9, 0.6));
             auto child = solid({ 10, 5, 20, 12 }, rgb(1, 1, 1));
             child->setShadowOpacity(1);
             child->setShadowRadius(4);
             group->addSublayer(child);
             group->addAnimation(animation("opacity", 0.2, 1.0), "fade");
             root.addSublayer(group);
         },
            nullptr },
        { "four pulsing bars along the edges, far apart", [](CALayer& root) {
             root.addSublayer(pulsingButton({ 30, 2, 60, 10 }));
             root.addSublayer(pulsingButton({ 30, 78, 60, 10 }));
             root.addSublayer(pulsingBar({ 2, 20, 10, 50 }));
             root.addSublayer(pulsingBar({ 108, 20, 10, 50 }));
         },
            nullptr, 4 },
        { "a still picture changes while bars pulse, and a pulsing bar's own title", [](CALayer& root) {
             root.addSublayer(pulsingBar({ 30, 2, 60, 10 }));
             root.addSublayer(pulsingBar({ 30, 78, 60, 10 }));
         },
            [this](CALayer& root, int frame) {
                if (frame == 4)
                    picture->setContents(checkered(0xFF30D040));
                if (frame == 7)
                    root.sublayers().back()->sublayers().front()->setContents(checkered(0xFFD03030));
                if (frame == 9)
                    picture->setBounds({ 0, 0, 60, 44 });
            },
            2 },
        { "a still panel recoloured while a card slides: the colour fades in", [](CALayer& root) {
             auto card = solid({ 0, 0, 16, 10 }, rgb(0.9, 0.9, 0.2));
             card->addAnimation(animation("position", CGPoint { 12, 80 }, CGPoint { 100, 80 }), "slide");
             root.addSublayer(card);
         },
            [](CALayer& root, int frame) {
                if (frame == 3)
                    shadowedPanel(root).setBackgroundColor(rgb(0.8, 0.1, 0.5, 0.9));
            },
            1, true },
        { "a still panel's shadow colour cleared and given back while a card slides", [](CALayer& root) {
             auto card = solid({ 0, 0, 16, 10 }, rgb(0.9, 0.9, 0.2));
             card->addAnimation(animation("position", CGPoint { 12, 10 }, CGPoint { 100, 10 }), "slide");
             root.addSublayer(card);
         },
            [](CALayer& root, int frame) {
                // As a view's layer takes it: at once, not faded.
                CATransaction::begin();
                CATransaction::setDisableActions(true);
                if (frame == 3)
                    shadowedPanel(root).setShadowColor(rgb(0, 0, 0, 0));
                if (frame == 8)
                    shadowedPanel(root).setShadowColor(rgb(0, 0, 0));
                CATransaction::commit();
            },
            1, true },
        { "a shadowed translucent parent whose children slide, pulse, hide and change colour", [](CALayer& root) {
             auto parent = solid({ 12, 12, 96, 66 }, rgb(1, 1, 1, 0.1));
             parent->setShadowOpacity(0.9);
             parent->setShadowRadius(2);
             parent->setShadowOffset({ 0, 5 });
             auto sliding = solid({ 0, 0, 14, 8 }, rgb(0.2, 0.6, 1));
             sliding->addAnimation(animation("position", CGPoint { 12, 10 }, CGPoint { 84, 10 }), "slide");
             parent->addSublayer(sliding);
             auto pulsing = solid({ 8, 40, 16, 10 }, rgb(1, 0.5, 0.2));
             pulsing->addAnimation(animation("opacity", 0.1, 1.0), "pulse");
             parent->addSublayer(pulsing);
             parent->addSublayer(solid({ 60, 44, 18, 12 }, rgb(0.3, 0.9, 0.3)));
             root.addSublayer(parent);
         },
            [](CALayer& root, int frame) {
                auto& child = *root.sublayers().back()->sublayers().back();
                if (frame == 4)
                    child.setHidden(true);
                if (frame == 7)
                    child.setHidden(false);
                if (frame == 9)
                    child.setBackgroundColor(rgb(0.9, 0.2, 0.6, 0.5));
            },
            2, true },
        { "pictures placed past their bounds: one filling them by aspect, a larger one centred and pulsing", [](CALayer& root) {
             auto filling = CALayer::layer();
             filling->setFrame({ 14, 66, 24, 8 });
             filling->setContents(checkered());
             filling->setContentsGravity(kCAGravityResizeAspectFill);
             root.addSublayer(filling);
             // Laid pixel for pixel at the scale of 2, it is kept only as it fades.
             auto centred = CALayer::layer();
             centred->setFrame({ 90, 30, 6, 4 });
             centred->setContents(checkered(0xFFF0C020, 20, 14));
             centred->setContentsScale(2);
             centred->setContentsGravity(kCAGravityCenter);
             centred->addAnimation(animation("opacity", 0.3, 1.0), "pulse");
             root.addSublayer(centred);
         },
            nullptr },
        { "a hint with a mark outside its bounds hidden and shown, a dot recoloured, a pulse restarted", [](CALayer& root) {
             auto hint = solid({ 50, 62, 40, 8 }, rgb(0.9, 0.9, 0.9));
             hint->addSublayer(solid({ -8, 1, 5, 5 }, rgb(1, 0.3, 0.3)));
             root.addSublayer(hint);
             auto dot = CAShapeLayer::layer();
             dot->setFrame({ 95, 10, 12, 12 });
             dot->setPath(CGPathCreateWithEllipseInRect({ 0, 0, 12, 12 }, nullptr));
             dot->setFillColor(rgb(0.2, 0.8, 0.3));
             root.addSublayer(dot);
             root.addSublayer(pulsingBar({ 30, 78, 60, 10 }));
         },
            [](CALayer& root, int frame) {
                auto& hint = *root.sublayers()[2];
                auto& dot = static_cast<CAShapeLayer&>(*root.sublayers()[3]);
                auto& bar = *root.sublayers()[4];
                if (frame == 3)
                    hint.setHidden(true);
                if (frame == 5)
                    dot.setFillColor(rgb(0.9, 0.1, 0.1));
                if (frame == 6)
                    hint.setHidden(false);
                if (frame == 8) {
                    bar.removeAnimationForKey("pulse");
                    bar.addAnimation(animation("opacity", 0.1, 0.9), "pulse");
                }
                if (frame == 10)
                    hint.sublayers().front()->setHidden(true);
            },
            1, true },
        { "a card sliding in a moved, turned parent inside a shadowed grandparent, a sibling recoloured", [](CALayer& root) {
             auto grandparent = solid({ 8, 6, 104, 62 }, rgb(1, 1, 1, 0.1));
             grandparent->setShadowOpacity(0.9);
             grandparent->setShadowRadius(1.5);
             grandparent->setShadowOffset({ 0, 4 });
             // Drawing nothing itself, the parent only places what it holds.
             auto parent = CALayer::layer();
             parent->setFrame({ 34, 22, 60, 36 });
             parent->setAffineTransform(CGAffineTransformMakeRotation(0.2));
             auto card = solid({ 0, 0, 14, 9 }, rgb(0.9, 0.3, 0.1));
             card->addAnimation(animation("position", CGPoint { 8, 6 }, CGPoint { 50, 28 }), "slide");
             parent->addSublayer(card);
             parent->addSublayer(solid({ 20, 12, 12, 8 }, rgb(0.2, 0.8, 0.4)));
             grandparent->addSublayer(parent);
             root.addSublayer(grandparent);
         },
            [](CALayer& root, int frame) {
                auto& sibling = *root.sublayers().back()->sublayers().front()->sublayers().back();
                if (frame == 4)
                    sibling.setBackgroundColor(rgb(0.2, 0.3, 0.9));
            },
            1, true },
        { "a caret blinking in a field beside rows of labels", [](CALayer& root) {
             for (int row = 0; row < 6; ++row) {
                 auto line = CALayer::layer();
                 line->setFrame({ 4, 4 + 6.0 * row, 60, 5 });
                 for (int label = 0; label < 4; ++label)
                     line->addSublayer(solid({ 15.0 * label, 0, 12, 4 }, rgb(0.9, 0.9, 0.9 - 0.1 * label)));
                 root.addSublayer(line);
             }
             auto field = solid({ 10, 62, 60, 12 }, rgb(1, 1, 1));
             field->addSublayer(solid({ 18, 2, 1, 8 }, rgb(0.1, 0.3, 0.9)));
             root.addSublayer(field);
         },
            [](CALayer& root, int frame) {
                // As the field shows and hides it: at once, not faded.
                CATransaction::begin();
                CATransaction::setDisableActions(true);
                root.sublayers().back()->sublayers().front()->setOpacity(frame % 2 ? 1 : 0);
                CATransaction::commit();
            },
            1, true },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = still(bounds);
        c.animate(*root);
        FrameComposer composer;
        // Twelve frames at the window's scale, then as many at another.
        for (double scale : { 2.0, 1.5 }) {
            SCOPED_TRACE(scale);
            Canvas partly(120, 90, scale);
            Canvas whole(120, 90, scale);
            // A change of a value that animates by itself animates for a
            // quarter of a second: the frames after it draw more.
            int lastChange = -10;
            for (int frame = 1; frame <= 12; ++frame) {
                // Let the run loop commit what a change set off.
                advance(frame == 1 ? 0 : 0.13);
                uint64_t changesBefore = CALayer::modelChanges();
                uint64_t areaChangesBefore = CALayer::areaChanges();
                if (c.change)
                    c.change(*root, frame);
                bool changed = CALayer::areaChanges() != areaChangesBefore;
                bool changedWithin = !changed && CALayer::modelChanges() != changesBefore;
                if (changed || changedWithin)
                    lastChange = frame;
                advance(0);
                ASSERT_TRUE(composer.needsFrame(*root)) << "frame " << frame;
                composer.compose(*root, partly.surface(), scale);
                whole.render(*root);
                long all = long(partly.width()) * partly.height();
                if (frame == 1 || changed) {
                    EXPECT_EQ(composer.pixelsOfLastFrame(), all) << "frame " << frame << " after a change composes it all";
                } else if (changedWithin && c.smallChanges) {
                    EXPECT_LT(composer.pixelsOfLastFrame(), all / 2) << "frame " << frame << " after a change within a layer's place";
                } else if (frame > lastChange + 2) {
                    EXPECT_LT(composer.pixelsOfLastFrame(), all / 2) << "frame " << frame << " redraws a part";
                    EXPECT_GE(composer.lastFrame().size(), c.rectangles) << "frame " << frame << ": each animated area on its own";
                }
                // A scaled picture's filter places its samples in steps of 1/128
                // of a source pixel, counted from where the drawing starts: a
                // colour step in it may round a few levels apart.
                ASSERT_EQ(partly.differingPixels(whole, 6), 0) << "frame " << frame;
            }
        }
    }
}

namespace {

// Fills its layer, and moves the clock on while it draws once `clock` is
// set, as drawing takes time on the real clock.
class SlowPainter : public NSObject, public CALayerDelegate {
public:
    void drawLayer(CALayer& layer, const CGContextRef& context) override
    {
        CGContextSetRGBFillColor(context, 0.9, 0.8, 0.1, 1);
        CGContextFillRect(context, layer.bounds());
        if (clock)
            clock->reset(clock->now() + 0.1);
    }
    VirtualClock* clock { nullptr };
};

}

// A frame is one moment: the clock moving on while its layers are drawn (a
// sliding card's delegate drawing it anew) must not draw them anywhere but
// where its damage found them.
TEST_F(AnimatedArea, AFrameDrawsItsLayersWhereItsDamageFoundThemThoughTheClockMovesWhileItDraws)
{
    auto root = still({ 0, 0, 120, 90 });
    auto painter = alloc_init<SlowPainter>();
    auto card = CALayer::layer();
    card->setFrame({ 0, 0, 16, 10 });
    card->setDelegate(painter);
    card->setNeedsDisplay();
    card->addAnimation(animation("position", CGPoint { 12, 20 }, CGPoint { 100, 20 }), "slide");
    root->addSublayer(card);
    FrameComposer composer;
    Canvas partly(120, 90, 2);
    Canvas whole(120, 90, 2);
    composer.compose(*root, partly.surface(), 2);
    painter->clock = &clock();
    for (int frame = 1; frame <= 6; ++frame) {
        advance(0.05);
        // The picture of the frame's moment, before its drawing moves the clock.
        whole.render(*root);
        card->setNeedsDisplay();
        composer.compose(*root, partly.surface(), 2);
        EXPECT_LT(composer.pixelsOfLastFrame(), long(partly.width()) * partly.height() / 2) << "frame " << frame << " composed in part";
        ASSERT_EQ(partly.differingPixels(whole, 6), 0) << "frame " << frame;
    }
}

TEST_F(AnimatedArea, NothingAnimatesWhereNothingIsShown)
{
    auto root = still({ 0, 0, 120, 90 });
    EXPECT_TRUE(CACompositor::animatedAreas(*root, now()).empty()) << "a still screen";
    auto hidden = solid({ 0, 0, 30, 30 }, rgb(1, 0, 0));
    hidden->setHidden(true);
    auto spinner = solid({ 5, 5, 10, 10 }, rgb(1, 1, 1));
    spinner->addAnimation(animation("transform.rotation", 0.0, 2 * M_PI), "spin");
    hidden->addSublayer(spinner);
    root->addSublayer(hidden);
    EXPECT_TRUE(CACompositor::animatedAreas(*root, now()).empty()) << "a spinner in a hidden view";
    EXPECT_FALSE(CACompositor::pixelsOf(CGRectNull, 2, 240, 180));
    EXPECT_FALSE(CACompositor::pixelsOf({ 200, 10, 20, 20 }, 2, 240, 180)) << "off the surface";
    auto pixels = CACompositor::pixelsOf({ 10.25, 5, 20, 20.5 }, 2, 240, 180);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->x, 18);
    EXPECT_EQ(pixels->y, 8);
    EXPECT_EQ(pixels->x + pixels->width, 63);
    EXPECT_EQ(pixels->y + pixels->height, 53);
}

TEST_F(AnimatedArea, KeptPicturesAreDrawnOnlyWhenTheirDrawingChangesAndGoWithTheirLayers)
{
    auto root = still({ 0, 0, 120, 90 });
    std::vector<std::shared_ptr<CALayer>> bars;
    for (int i = 0; i < 4; ++i) {
        bars.push_back(pulsingButton({ 4 + 28.0 * i, 60, 24, 12 }));
        root->addSublayer(bars.back());
    }
    FrameComposer composer;
    Canvas canvas(120, 90, 2);
    composer.compose(*root, canvas.surface(), 2);
    const auto& pictures = composer.pictures();
    EXPECT_EQ(pictures.count(), 5u) << "the scaled picture and each button";
    // The shadowed panel is kept flattened once a frame finds it unchanged.
    composer.invalidate();
    composer.compose(*root, canvas.surface(), 2);
    size_t kept = pictures.count();
    EXPECT_EQ(kept, 6u);
    uint64_t drawn = pictures.picturesDrawn();
    for (int frame = 0; frame < 10; ++frame) {
        advance(0.1);
        composer.compose(*root, canvas.surface(), 2);
    }
    EXPECT_EQ(pictures.picturesDrawn(), drawn) << "a pulse blends the bars' pictures at each opacity; nothing is drawn again";

    // A whole pixel's move keeps the picture; a new title does not.
    bars[0]->setPosition({ bars[0]->position().x + 1, bars[0]->position().y });
    bars[1]->setContents(bars[2]->contents());
    advance(1);
    composer.compose(*root, canvas.surface(), 2);
    EXPECT_EQ(pictures.picturesDrawn(), drawn + 1);

    size_t bytes = pictures.bytes();
    bars[2]->removeFromSuperlayer();
    bars[3]->setHidden(true);
    composer.compose(*root, canvas.surface(), 2);
    EXPECT_EQ(pictures.count(), kept - 2) << "the pictures of a layer gone from the tree and of a hidden one go";
    EXPECT_LT(pictures.bytes(), bytes);
}

TEST_F(AnimatedArea, ALayerDrawnApartIsKeptFlattenedUntilSomethingInItChangesAndNeverWhileSomethingInItAnimatesButItsFade)
{
    auto root = still({ 0, 0, 120, 90 });
    auto& panel = *root->sublayers().back();
    auto label = solid({ 6, 6, 30, 8 }, rgb(0.9, 0.9, 0.9));
    panel.addSublayer(label);
    auto card = solid({ 8, 60, 40, 24 }, rgb(0.9, 0.9, 0.9));
    card->setCornerRadius(4);
    card->setMasksToBounds(true);
    card->addSublayer(solid({ -4, -4, 20, 20 }, rgb(0.8, 0.2, 0.2)));
    root->addSublayer(card);
    FrameComposer composer;
    const auto& pictures = composer.pictures();
    Canvas canvas(120, 90, 2);
    Canvas whole(120, 90, 2);
    // Whole frames, each matched against the tree drawn directly.
    auto frame = [&] {
        composer.invalidate();
        composer.compose(*root, canvas.surface(), 2);
        whole.render(*root);
        EXPECT_EQ(canvas.differingPixels(whole, 6), 0);
    };
    frame();
    uint64_t drawn = pictures.picturesDrawn();
    frame();
    EXPECT_EQ(pictures.picturesDrawn(), drawn + 2) << "the panel and the card, found unchanged, are kept";
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(pictures.picturesDrawn(), drawn + 2) << "and blended as they are";

    label->setBackgroundColor(rgb(0.2, 0.9, 0.2));
    frame();
    EXPECT_EQ(pictures.picturesDrawn(), drawn + 2) << "a sublayer changed: drawn for this frame only";
    frame();
    EXPECT_EQ(pictures.picturesDrawn(), drawn + 3) << "unchanged since: kept again";

    size_t kept = pictures.count();
    label->addAnimation(animation("position", CGPoint { 21, 10 }, CGPoint { 40, 12 }), "slide");
    for (int i = 0; i < 4; ++i) {
        advance(0.1);
        frame();
    }
    EXPECT_EQ(pictures.picturesDrawn(), drawn + 3) << "what animates inside is drawn at each frame, never kept";
    EXPECT_EQ(pictures.count(), kept - 1);

    label->removeAllAnimations();
    frame();
    frame();
    uint64_t settled = pictures.picturesDrawn();
    panel.addAnimation(animation("opacity", 1.0, 0.3), "fade");
    for (int i = 0; i < 4; ++i) {
        advance(0.1);
        frame();
    }
    EXPECT_EQ(pictures.picturesDrawn(), settled + 1) << "the panel's own fade blends its one picture at the opacity it shows";
    panel.addAnimation(animation("bounds", CGRect { 0, 0, 70, 40 }, CGRect { 0, 0, 86, 56 }), "grow");
    for (int i = 0; i < 4; ++i) {
        advance(0.1);
        frame();
    }
    EXPECT_EQ(pictures.picturesDrawn(), settled + 1) << "growing, it is drawn at each frame";
}

// Finding what changed within a layer's place looks down only the layers
// something changed in: a caret blinking in a field on a screen of many rows
// costs the path to it, not the screen.
TEST_F(AnimatedArea, ACaretBlinkingLooksOnlyDownThePathToIt)
{
    auto root = still({ 0, 0, 120, 90 });
    size_t layers = 3;
    std::vector<std::shared_ptr<CALayer>> rows;
    for (int row = 0; row < 20; ++row) {
        rows.push_back(CALayer::layer());
        rows.back()->setFrame({ 2, 2 + 3.0 * row, 100, 3 });
        for (int label = 0; label < 8; ++label)
            rows.back()->addSublayer(solid({ 12.0 * label, 0, 10, 2 }, rgb(0.9, 0.9, 0.9)));
        root->addSublayer(rows.back());
        layers += 9;
    }
    auto form = CALayer::layer();
    form->setFrame({ 10, 64, 100, 24 });
    auto field = solid({ 4, 6, 80, 12 }, rgb(1, 1, 1));
    auto caret = solid({ 30, 2, 1, 8 }, rgb(0.1, 0.3, 0.9));
    field->addSublayer(caret);
    form->addSublayer(field);
    root->addSublayer(form);
    layers += 3;

    for (bool hidden : { true, false }) {
        uint64_t since = CALayer::modelChanges();
        caret->setHidden(hidden);
        uint64_t searched = CACompositor::layersSearchedForChanges();
        auto areas = CACompositor::changedAreas(*root, since, now());
        searched = CACompositor::layersSearchedForChanges() - searched;
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_TRUE(CGRectEqualToRect(areas.front(), CGRectMake(44, 72, 1, 8)));
        // The root, its sublayers, the form's one (the field) and the field's (the caret).
        EXPECT_EQ(searched, root->sublayers().size() + 3) << "of " << layers << " layers";
    }
    // A change deep in one row and one in the field: both paths, and both found.
    uint64_t since = CALayer::modelChanges();
    rows[9]->sublayers()[5]->setHidden(true);
    caret->setBackgroundColor(rgb(0.9, 0.1, 0.1));
    auto areas = CACompositor::changedAreas(*root, since, now());
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_TRUE(CGRectEqualToRect(areas[0], CGRectMake(62, 29, 10, 2)));
    EXPECT_TRUE(CGRectEqualToRect(areas[1], CGRectMake(44, 72, 1, 8)));
    EXPECT_TRUE(CACompositor::changedAreas(*root, CALayer::modelChanges(), now()).empty()) << "nothing changed since";
}

namespace {

std::vector<std::array<int, 4>> damageOf(const std::vector<CACompositor::Pixels>& added)
{
    CADamage damage;
    for (auto& pixels : added)
        damage.add(pixels);
    std::vector<std::array<int, 4>> rectangles;
    long count = 0;
    for (auto& r : damage.rectangles()) {
        rectangles.push_back({ r.x, r.y, r.width, r.height });
        count += long(r.width) * r.height;
    }
    EXPECT_EQ(damage.pixelCount(), count);
    EXPECT_EQ(damage.isEmpty(), rectangles.empty());
    return rectangles;
}

}

TEST(Damage, KeepsRectanglesApartAndMergesOnlyThoseThatOverlap)
{
    struct Case {
        const char* name;
        std::vector<CACompositor::Pixels> added;
        // What stays, in the order kept: those left apart as they came, the
        // last one grown at the end.
        std::vector<std::array<int, 4>> merged;
    };
    // A chain the box grown from (0, 0, 2, 10) reaches link by link: the
    // bar along its top, then the post on the right, then the post below.
    const CACompositor::Pixels top { 0, 0, 10, 2 }, right { 8, 5, 2, 10 }, below { 0, 13, 2, 10 };
    const CACompositor::Pixels farAway { 50, 50, 5, 5 }, farRight { 60, 0, 5, 5 }, left { 0, 0, 2, 10 };
    const Case cases[] = {
        { "touching is not overlapping", { { 0, 0, 10, 10 }, { 10, 0, 10, 10 }, { 0, 10, 10, 10 } },
            { { 0, 0, 10, 10 }, { 10, 0, 10, 10 }, { 0, 10, 10, 10 } } },
        { "two that overlap become the box around them", { { 0, 0, 10, 10 }, { 5, 5, 10, 10 } }, { { 0, 0, 15, 15 } } },
        { "one inside another", { { 0, 0, 20, 20 }, { 5, 5, 2, 2 } }, { { 0, 0, 20, 20 } } },
        { "the box around two reaches a third", { { 0, 0, 10, 10 }, { 100, 0, 10, 10 }, { 10, 0, 10, 10 }, { 5, 5, 10, 20 } },
            { { 100, 0, 10, 10 }, { 0, 0, 20, 25 } } },
        { "a chain held first link first", { farAway, top, right, below, farRight, left },
            { { 50, 50, 5, 5 }, { 60, 0, 5, 5 }, { 0, 0, 10, 23 } } },
        { "the same chain held last link first", { farAway, below, right, top, farRight, left },
            { { 50, 50, 5, 5 }, { 60, 0, 5, 5 }, { 0, 0, 10, 23 } } },
        { "the chain's links added after the post that starts it", { left, below, farAway, right, top },
            { { 50, 50, 5, 5 }, { 0, 0, 10, 23 } } },
        { "a rectangle over all of them", { { 0, 0, 4, 4 }, { 10, 10, 4, 4 }, { 20, 0, 4, 4 }, { 1, 1, 22, 12 } },
            { { 0, 0, 24, 14 } } },
        { "empty rectangles add nothing", { { 3, 3, 0, 5 }, { 3, 3, 5, 0 }, { 3, 3, -4, 5 } }, {} },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(damageOf(c.added), c.merged);
    }
}
