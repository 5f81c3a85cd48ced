/*
 * Checks what the compositor paints by building small layer trees, rendering them and probing
 * chosen pixels. Most tests hang layers under the fixture's root and draw into a Canvas, while two
 * read a CGImage made by renderInContext or by a snapshot. Probes sit well inside an area or just
 * past its edge, so that a wrong offset, clip or order changes a channel. Time stands still unless
 * a test advances the virtual clock, which makes animated frames repeatable. The PNGs saved on the
 * way are for viewing and are not compared.
 */
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CALayerDelegate.h"
#include "platform/quartz/CAShapeLayer.h"

#include "Canvas.h"
#include "SolidLayers.h"
#include "support/VirtualClockTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A picture of w x h pixels, each given as 0xAARRGGBB (opaque colours only).
CGImageRef picture(int width, int height, std::vector<uint32_t> pixels)
{
    // Rows are packed without padding, four bytes a pixel, so the list must hold width times
    // height values, row after row.
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, true);
}

class Compositor : public VirtualClockTest {
protected:
    // The test framework builds a new fixture for each test, so sublayers left here do not reach
    // the next one. Loops inside one test do share it.
    std::shared_ptr<CALayer> root = CALayer::layer();
};

}

TEST_F(Compositor, RoundedRectangleWithBorderAndShadow)
{
    Canvas canvas(60, 60);
    root->setFrame({ 0, 0, 60, 60 });
    // The box covers x 10 to 50 and y 10 to 40, and its border lies inside that edge, so the left
    // border is x 10 to 12. The shadow is the same shape moved down by 6, ending at y 46 before
    // the blur.
    auto box = solid({ 10, 10, 40, 30 }, rgb(1, 0, 0));
    box->setCornerRadius(8);
    box->setBorderWidth(2);
    box->setBorderColor(rgb(0, 0, 1));
    box->setShadowOpacity(1);
    box->setShadowOffset({ 0, 6 });
    box->setShadowRadius(2);
    root->addSublayer(box);
    canvas.render(*root);
    canvas.save("rounded-border-shadow");

    EXPECT_EQ(canvas.at(30, 25), (Canvas::Pixel { 255, 0, 0, 255 })) << "inside";
    EXPECT_EQ(canvas.at(11, 25), (Canvas::Pixel { 0, 0, 255, 255 })) << "left border";
    EXPECT_EQ(canvas.at(30, 10), (Canvas::Pixel { 0, 0, 255, 255 })) << "top border";
    EXPECT_LT(canvas.at(10, 10).alpha, 10) << "the corner is cut off and the shadow lies lower";
    // The corner's arc has its centre at (18, 18). The middle of this pixel is about 7.1 away,
    // between the border's inner radius of 6 and its outer radius of 8.
    EXPECT_TRUE(PixelNear(canvas.at(12, 13), { 0, 0, 255, 255 }, 4)) << "the border follows the corner";
    // Row 44 is below the box but still 2 pixels inside the shadow's edge at 46, so the shadow is
    // dense here and nothing covers it.
    auto shadow = canvas.at(30, 44);
    EXPECT_GT(shadow.alpha, 150) << "shadow below the box " << shadow;
    EXPECT_EQ(shadow.red + shadow.green + shadow.blue, 0) << shadow;
    // This row starts 9 pixels past the shadow's edge, more than four times the radius of 2.
    EXPECT_LT(canvas.at(30, 55).alpha, 5) << "beyond the blur";
    // Soft, not a hard edge: the shadow fades over a few pixels.
    int fading = canvas.at(30, 46).alpha;
    EXPECT_GT(fading, 40);
    EXPECT_LT(fading, 200);
}

TEST_F(Compositor, ShadowPathCastsTheShadowOfThePath)
{
    Canvas canvas(40, 40);
    root->setFrame({ 0, 0, 40, 40 });
    auto layer = CALayer::layer();
    layer->setFrame({ 0, 0, 40, 40 });
    // The layer has no background or contents, so the path alone gives the shadow its shape. An
    // opacity of 0.5 over nothing leaves black at alpha 128, and with radius 0 the edge stays
    // hard.
    layer->setShadowOpacity(0.5);
    layer->setShadowOffset({ 0, 0 });
    layer->setShadowRadius(0);
    layer->setShadowPath(CGPathCreateWithRect({ 10, 10, 10, 10 }, nullptr));
    root->addSublayer(layer);
    canvas.render(*root);
    EXPECT_TRUE(PixelNear(canvas.at(15, 15), { 0, 0, 0, 128 }, 1));
    EXPECT_EQ(canvas.at(25, 25), kClear);
}

TEST_F(Compositor, ShapeLayerFillRules)
{
    struct Case {
        const char* name;
        CAFillRule rule;
        bool holeFilled;
    } cases[] = { { "non-zero", kCAFillRuleNonZero, true }, { "even-odd", kCAFillRuleEvenOdd, false } };
    for (const auto& c : cases) {
        Canvas canvas(30, 30);
        auto shape = CAShapeLayer::layer();
        shape->setFrame({ 0, 0, 30, 30 });
        auto path = CGPathCreateMutable();
        CGPathAddRect(path, nullptr, { 2, 2, 26, 26 });
        // Both rectangles run the same way round, so the inner one has a winding number of 2. That
        // is not zero, which fills it, but it is even, which leaves a hole under the even-odd
        // rule.
        CGPathAddRect(path, nullptr, { 10, 10, 10, 10 });
        shape->setPath(path);
        shape->setFillColor(rgb(0, 1, 0));
        shape->setFillRule(c.rule);
        root->setFrame({ 0, 0, 30, 30 });
        root->addSublayer(shape);
        canvas.render(*root);
        canvas.save(std::string("fill-rule-") + c.name);
        EXPECT_EQ(canvas.at(5, 5), (Canvas::Pixel { 0, 255, 0, 255 })) << c.name;
        EXPECT_EQ(canvas.at(15, 15) == kClear, !c.holeFilled) << c.name;
        EXPECT_EQ(canvas.at(29, 29), kClear) << c.name;
        // The root is shared by the cases. If the first shape stayed, its filled middle would show
        // through the hole of the even-odd case.
        shape->removeFromSuperlayer();
    }
}

TEST_F(Compositor, ShapeLayerStrokeCaps)
{
    struct Case {
        CALineCap cap;
        bool beyondTheEnd;
    } cases[] = { { kCALineCapButt, false }, { kCALineCapRound, true }, { kCALineCapSquare, true } };
    for (const auto& c : cases) {
        Canvas canvas(30, 10);
        auto shape = CAShapeLayer::layer();
        shape->setFrame({ 0, 0, 30, 10 });
        auto path = CGPathCreateMutable();
        CGPathMoveToPoint(path, nullptr, 10, 5);
        CGPathAddLineToPoint(path, nullptr, 20, 5);
        shape->setPath(path);
        shape->setFillColor(nullptr);
        shape->setStrokeColor(rgb(0, 0, 0));
        shape->setLineWidth(6);
        shape->setLineCap(c.cap);
        canvas.render(*shape);
        EXPECT_EQ(canvas.at(15, 5).alpha, 255);
        EXPECT_EQ(canvas.at(8, 5).alpha > 250, c.beyondTheEnd) << int(c.cap);
        // The two limits together demand a pixel that is either full or empty. One covered in part
        // would fail for each cap.
        EXPECT_EQ(canvas.at(8, 5).alpha < 5, !c.beyondTheEnd) << int(c.cap);
    }
}

TEST_F(Compositor, OpacityFadesTheLayerAndItsSublayersAsOne)
{
    Canvas canvas(30, 10);
    root->setFrame({ 0, 0, 30, 10 });
    auto group = CALayer::layer();
    group->setFrame({ 0, 0, 30, 10 });
    // The group has to be flattened before it is faded. Fading each sublayer by itself would let
    // red through the overlap, giving about red 64, blue 128 and alpha 192 instead of plain blue
    // at 128.
    group->setOpacity(0.5);
    group->addSublayer(solid({ 0, 0, 20, 10 }, rgb(1, 0, 0)));
    group->addSublayer(solid({ 10, 0, 20, 10 }, rgb(0, 0, 1)));
    root->addSublayer(group);
    canvas.render(*root);
    // Where they overlap only the upper one shows, at half strength.
    EXPECT_TRUE(PixelNear(canvas.at(15, 5), { 0, 0, 128, 128 }, 1));
    EXPECT_TRUE(PixelNear(canvas.at(5, 5), { 128, 0, 0, 128 }, 1));

    // Off the pixel grid, the group's edges soften once, as a single layer's
    // do: the group is not cut along them again.
    group->setPosition({ 15.5, 5.5 });
    canvas.render(*root);
    EXPECT_TRUE(PixelNear(canvas.at(0, 5), { 64, 0, 0, 64 }, 2)) << canvas.at(0, 5);
    EXPECT_TRUE(PixelNear(canvas.at(25, 0), { 0, 0, 64, 64 }, 2)) << canvas.at(25, 0);
}

TEST_F(Compositor, MasksToBoundsClipsToTheRoundedBoundsAndHiddenLayersVanish)
{
    Canvas canvas(30, 30);
    root->setFrame({ 0, 0, 30, 30 });
    auto circle = CALayer::layer();
    circle->setFrame({ 0, 0, 20, 20 });
    circle->setCornerRadius(10);
    circle->setMasksToBounds(true);
    // The sublayer reaches from -10 to 30 on both axes, so it would cover each probe below if
    // nothing clipped it. Pixel (1, 1) is inside the square bounds but outside the circle of
    // radius 10, and (22, 10) is past the bounds.
    circle->addSublayer(solid({ -10, -10, 40, 40 }, rgb(0, 1, 0)));
    root->addSublayer(circle);
    auto hidden = solid({ 20, 20, 10, 10 }, rgb(1, 0, 0));
    hidden->setHidden(true);
    root->addSublayer(hidden);
    canvas.render(*root);
    canvas.save("masks-to-bounds");
    EXPECT_EQ(canvas.at(10, 10), (Canvas::Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(canvas.at(1, 1), kClear);
    EXPECT_EQ(canvas.at(22, 10), kClear);
    EXPECT_EQ(canvas.at(25, 25), kClear);
}

TEST_F(Compositor, TransformsTurnAboutTheAnchorPoint)
{
    Canvas canvas(40, 40);
    root->setFrame({ 0, 0, 40, 40 });
    auto layer = solid({ 10, 10, 20, 20 }, rgb(0, 0, 1));
    // Halved about its centre at (20, 20), the square shrinks to 15 to 25 on both axes. That
    // empties (12, 12), which the untransformed frame covers.
    layer->setTransform(CATransform3DMakeScale(0.5, 0.5, 1));
    root->addSublayer(layer);
    auto corner = solid({ 0, 0, 10, 10 }, rgb(1, 0, 0));
    // The anchor is set before the position because the position says where the anchor goes. With
    // the anchor at the top left, (40, 0) becomes the point the square turns about, and the turn
    // lands it on x 30 to 40.
    corner->setAnchorPoint({ 0, 0 });
    corner->setPosition({ 40, 0 });
    corner->setAffineTransform(CGAffineTransformMakeRotation(M_PI / 2));
    root->addSublayer(corner);
    canvas.render(*root);
    EXPECT_EQ(canvas.at(12, 12), kClear);
    EXPECT_EQ(canvas.at(16, 16), (Canvas::Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(canvas.at(24, 24), (Canvas::Pixel { 0, 0, 255, 255 }));
    // A quarter turn about the top-left corner swings the square left of x 40.
    EXPECT_EQ(canvas.at(35, 5), (Canvas::Pixel { 255, 0, 0, 255 }));
}

TEST_F(Compositor, LayerScaledToNothingLeavesTheRestIntact)
{
    Canvas canvas(20, 10);
    root->setFrame({ 0, 0, 20, 10 });
    auto gone = solid({ 0, 0, 10, 10 }, rgb(1, 0, 0));
    // A matrix with zero scale cannot be inverted, and a cairo context given one stops drawing for
    // good. The layer comes first in the tree, so such an error would take the green box after it
    // too.
    gone->setTransform(CATransform3DMakeScale(0, 0, 1));
    root->addSublayer(gone);
    root->addSublayer(solid({ 10, 0, 10, 10 }, rgb(0, 1, 0)));
    canvas.render(*root);
    EXPECT_EQ(canvas.at(5, 5), kClear);
    EXPECT_EQ(canvas.at(15, 5), (Canvas::Pixel { 0, 255, 0, 255 }));
}

TEST_F(Compositor, ContentsFollowTheirGravity)
{
    CGImageRef wide = picture(2, 1, { 0xFFFF0000, 0xFF0000FF });
    // The centred case needs an even height. Two rows fall on y 9 to 11, whole pixels, while a
    // single row would sit at 9.5 and be blended.
    CGImageRef square = picture(2, 2, { 0xFFFF0000, 0xFF0000FF, 0xFFFF0000, 0xFF0000FF });
    struct Case {
        const char* name;
        CGImageRef image;
        CAContentsGravity gravity;
        // The places are in canvas pixels. An empty place with a negative x means the picture
        // fills the layer and there is none to check. The aspect case scales 2 by 1 to 20 by 10,
        // leaving rows 0 to 4 and 15 to 19 free.
        CGPoint red, blue, empty;
    } cases[] = {
        { "resize", wide, kCAGravityResize, { 2, 5 }, { 17, 15 }, { -1, -1 } },
        { "resize aspect", wide, kCAGravityResizeAspect, { 2, 10 }, { 17, 10 }, { 10, 2 } },
        { "centre", square, kCAGravityCenter, { 9, 10 }, { 10, 10 }, { 5, 10 } },
        { "top left", wide, kCAGravityTopLeft, { 0, 0 }, { 1, 0 }, { 10, 10 } },
    };
    for (const auto& c : cases) {
        Canvas canvas(20, 20);
        auto layer = CALayer::layer();
        layer->setFrame({ 0, 0, 20, 20 });
        layer->setContents(c.image);
        layer->setContentsGravity(c.gravity);
        canvas.render(*layer);
        EXPECT_EQ(canvas.at(int(c.red.x), int(c.red.y)), (Canvas::Pixel { 255, 0, 0, 255 })) << c.name;
        EXPECT_EQ(canvas.at(int(c.blue.x), int(c.blue.y)), (Canvas::Pixel { 0, 0, 255, 255 })) << c.name;
        if (c.empty.x >= 0) {
            EXPECT_EQ(canvas.at(int(c.empty.x), int(c.empty.y)), kClear) << c.name;
        }
    }
}

TEST_F(Compositor, DrawsAtTheHostScale)
{
    Canvas canvas(10, 10, 2);
    root->setFrame({ 0, 0, 10, 10 });
    // Five points at scale 2 are ten pixels, so 9 is the last one covered and 10 the first one
    // free.
    root->addSublayer(solid({ 0, 0, 5, 5 }, rgb(1, 1, 1)));
    canvas.render(*root);
    EXPECT_EQ(canvas.at(9, 9), (Canvas::Pixel { 255, 255, 255, 255 }));
    EXPECT_EQ(canvas.at(10, 10), kClear);
}

TEST_F(Compositor, AnimationSampledAtStartMiddleAndEnd)
{
    Canvas canvas(50, 10);
    root->setFrame({ 0, 0, 50, 10 });
    auto square = solid({ 0, 0, 10, 10 }, rgb(1, 0, 0));
    root->addSublayer(square);
    // This is where the slide ends. The animation is given no end value, so it runs from (5, 5) to
    // the layer's own position, and the layer rests there when the animation is over.
    square->setPosition({ 45, 5 });
    auto slide = CABasicAnimation::animationWithKeyPath("position");
    slide->setFromValue(CGPoint { 5, 5 });
    slide->setDuration(1);
    square->addAnimation(slide, "slide");
    auto fade = CABasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(1);
    square->addAnimation(fade, "fade");

    canvas.render(*root);
    EXPECT_EQ(canvas.at(5, 5), kClear) << "starts fully transparent";
    advance(0.5);
    canvas.render(*root);
    canvas.save("animation-middle");
    EXPECT_EQ(canvas.at(5, 5), kClear);
    // Half way, x is 5 + 0.5 * 40 = 25 and the opacity is 0.5, so red and alpha are both 128.
    EXPECT_TRUE(PixelNear(canvas.at(25, 5), { 128, 0, 0, 128 }, 1));
    advance(0.5);
    canvas.render(*root);
    // The previous frame painted this pixel, so its being clear also shows that a render does not
    // keep what the surface held.
    EXPECT_EQ(canvas.at(25, 5), kClear);
    EXPECT_EQ(canvas.at(45, 5), (Canvas::Pixel { 255, 0, 0, 255 }));
}

TEST_F(Compositor, RenderInContextIgnoresTheLayersPlaceAndSkipsHiddenSublayers)
{
    auto layer = solid({ 100, 100, 20, 20 }, rgb(0, 0, 1));
    // The bounds now start at x 5, and that point must land on the context's origin, moved to (10,
    // 10). The inner box at x 5 therefore appears at 10 to 15, not at 15 to 20.
    layer->setBounds({ 5, 0, 20, 20 });
    auto inner = solid({ 5, 0, 5, 5 }, rgb(0, 1, 0));
    layer->addSublayer(inner);
    auto hidden = solid({ 15, 10, 5, 5 }, rgb(1, 0, 0));
    hidden->setHidden(true);
    layer->addSublayer(hidden);

    CGContextRef context = CGContext::createImageContext(30, 30, 1, false);
    CGContextTranslateCTM(context, 10, 10);
    layer->renderInContext(context);
    CGImageRef image = CGBitmapContextCreateImage(context);
    EXPECT_EQ(image->pixelAt(11, 11), (CGImage::Pixel { 0, 255, 0, 255 }));
    EXPECT_EQ(image->pixelAt(20, 15), (CGImage::Pixel { 0, 0, 255, 255 }));
    // The hidden sublayer would cover 20 to 25 on both axes here, so blue shows that it was
    // skipped.
    EXPECT_EQ(image->pixelAt(21, 21), (CGImage::Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(image->pixelAt(5, 5).alpha, 0);
}

TEST_F(Compositor, SnapshotDrawsDelegateContentFirst)
{
    class Painter : public NSObject, public CALayerDelegate {
    public:
        void drawLayer(CALayer&, const CGContextRef& context) override
        {
            CGContextSetRGBFillColor(context, 1, 1, 0, 1);
            CGContextFillRect(context, { 0, 0, 4, 4 });
        }
    };
    auto painter = alloc_init<Painter>();
    auto layer = CALayer::layer();
    layer->setFrame({ 0, 0, 8, 8 });
    layer->setDelegate(painter);
    layer->setContentsScale(2);
    // The delegate is asked to draw only for a layer marked like this. The snapshot has to display
    // the layer before copying it, which also clears the mark checked at the end.
    layer->setNeedsDisplay();
    CGImageRef image = CACompositor::snapshot(*layer, { 8, 8 }, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 16u);
    // The delegate fills 4 points, which at scale 2 are pixels 0 to 7.
    EXPECT_EQ(image->pixelAt(7, 7), (CGImage::Pixel { 255, 255, 0, 255 }));
    EXPECT_EQ(image->pixelAt(9, 9).alpha, 0);
    EXPECT_FALSE(layer->needsDisplay());
}

TEST_F(Compositor, NestedShapeLayersWithAShadowPath)
{
    // A dark bubble: a faint fill with a stroke and a shadow, and a dense fill
    // above it in a zero-sized sublayer that draws in the same coordinates.
    Canvas canvas(40, 40);
    root->setFrame({ 0, 0, 40, 40 });
    CGPathRef outline = CGPathCreateWithRoundedRect({ 5, 5, 20, 20 }, 4, 4, nullptr);
    auto shape = CAShapeLayer::layer();
    shape->setFrame({ 0, 0, 40, 40 });
    shape->setShadowOpacity(0.5);
    shape->setShadowOffset({ 0, 3 });
    shape->setFillColor(rgb(23 / 255.0, 23 / 255.0, 23 / 255.0, 17 / 255.0));
    shape->setFillRule(kCAFillRuleEvenOdd);
    shape->setLineWidth(1.2);
    shape->setLineCap(kCALineCapRound);
    shape->setStrokeColor(rgb(169 / 255.0, 169 / 255.0, 169 / 255.0));
    shape->setPath(outline);
    shape->setShadowPath(outline);
    auto dense = CAShapeLayer::layer();
    dense->setFillColor(rgb(23 / 255.0, 23 / 255.0, 23 / 255.0, 239 / 255.0));
    dense->setFillRule(kCAFillRuleEvenOdd);
    dense->setPath(outline);
    shape->addSublayer(dense);
    root->addSublayer(shape);
    canvas.render(*root);
    canvas.save("bubble");

    auto inside = canvas.at(15, 15);
    // The dense fill alone gives 239, and the faint fill under it lifts that to about 240. Passing
    // 245 takes the shadow beneath as well, for a total of about 247.
    EXPECT_GT(inside.alpha, 245) << inside;
    EXPECT_LT(inside.red, 30) << inside;
    // The stroke's outer half shows around the dense fill.
    auto edge = canvas.at(25, 15);
    EXPECT_GT(edge.red, 60) << edge;
    // The shadow falls below, softly.
    auto below = canvas.at(15, 27);
    EXPECT_GT(below.alpha, 20) << below;
    EXPECT_LT(below.alpha, 128) << below;
    EXPECT_EQ(canvas.at(15, 38).alpha, 0);
}

TEST_F(Compositor, ShadowOfContentStillToBeDrawn)
{
    class Painter : public NSObject, public CALayerDelegate {
    public:
        void drawLayer(CALayer& layer, const CGContextRef& context) override
        {
            CGContextSetRGBFillColor(context, 1, 1, 1, 1);
            CGContextFillRect(context, layer.bounds());
        }
    };
    Canvas canvas(30, 30);
    root->setFrame({ 0, 0, 30, 30 });
    auto holder = CALayer::layer();
    holder->setFrame({ 0, 0, 30, 30 });
    holder->setShadowOpacity(1);
    holder->setShadowOffset({ 10, 10 });
    holder->setShadowRadius(0);
    auto painter = alloc_init<Painter>();
    auto drawn = CALayer::layer();
    drawn->setFrame({ 0, 0, 10, 10 });
    drawn->setDelegate(painter);
    drawn->setNeedsDisplay();
    // The holder paints nothing itself, so its shadow comes from this sublayer, whose content does
    // not exist until it is displayed. Display must therefore come before the shadow is made, or
    // (15, 15) would stay empty.
    holder->addSublayer(drawn);
    root->addSublayer(holder);
    canvas.render(*root);
    EXPECT_EQ(canvas.at(5, 5), (Canvas::Pixel { 255, 255, 255, 255 }));
    EXPECT_EQ(canvas.at(15, 15), (Canvas::Pixel { 0, 0, 0, 255 }));
    EXPECT_EQ(canvas.at(25, 25), kClear);
}
