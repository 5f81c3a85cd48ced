/*
 * Checks the layer model without composing a screen: geometry, tree links, drawing through a
 * delegate, key paths and presentation copies. Most tests change one layer in steps and read it
 * back after each, so later expectations rest on the state left by earlier lines.
 */
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CALayerDelegate.h"
#include "platform/quartz/CAShapeLayer.h"

#include "support/VirtualClockTest.h"

#include <gtest/gtest.h>

namespace {

class Layers : public VirtualClockTest { };

// Draws a filled square in its top-left quarter and counts its calls.
class QuarterPainter : public NSObject, public CALayerDelegate {
public:
    void drawLayer(CALayer& layer, const CGContextRef& context) override
    {
        ++draws;
        CGRect bounds = layer.bounds();
        CGContextSetRGBFillColor(context, 0, 0, 1, 1);
        // The square starts at the bounds origin, so it stays in the top-left quarter when the
        // bounds are scrolled.
        CGContextFillRect(context, { bounds.origin, { bounds.size.width / 2, bounds.size.height / 2 } });
    }
    int draws { 0 };
};

}

TEST_F(Layers, FrameFollowsPositionAnchorAndTransform)
{
    auto layer = CALayer::layer();
    layer->setFrame({ 10, 20, 100, 50 });
    // The position is where the anchor lies: 10 + 0.5 * 100 = 60 and 20 + 0.5 * 50 = 45.
    EXPECT_EQ(layer->position(), (CGPoint { 60, 45 }));
    EXPECT_EQ(layer->bounds(), (CGRect { { 0, 0 }, { 100, 50 } }));
    // Moving the anchor leaves the position alone, so the frame shifts until its top left lies at
    // (60, 45).
    layer->setAnchorPoint({ 0, 0 });
    EXPECT_EQ(layer->frame(), (CGRect { { 60, 45 }, { 100, 50 } }));
    layer->setAnchorPoint({ 0.5, 0.5 });
    layer->setTransform(CATransform3DMakeScale(0.5, 2, 1));
    // The scaled size is 50 by 100 around (60, 45), so the origin is 60 - 25 = 35 and 45 - 50 =
    // -5.
    EXPECT_EQ(layer->frame(), (CGRect { { 35, -5 }, { 50, 100 } }));
    // The bounds origin moves the content, not the frame.
    layer->setTransform(CATransform3DIdentity);
    layer->setBounds({ 5, 5, 100, 50 });
    EXPECT_EQ(layer->frame(), (CGRect { { 10, 20 }, { 100, 50 } }));
}

TEST_F(Layers, SublayerTreeKeepsItsBackPointersRight)
{
    using List = std::vector<std::shared_ptr<CALayer>>;
    auto a = CALayer::layer();
    auto b = CALayer::layer();
    auto x = CALayer::layer();
    auto y = CALayer::layer();
    auto z = CALayer::layer();
    a->addSublayer(x);
    a->addSublayer(z);
    a->insertSublayer(y, 1);
    EXPECT_EQ(a->sublayers(), (List { x, y, z }));
    // Moving within the list counts the index without the moved layer.
    a->insertSublayer(x, 2);
    EXPECT_EQ(a->sublayers(), (List { y, z, x }));
    // An index past the end is cut back to the end.
    a->insertSublayer(z, 99);
    EXPECT_EQ(a->sublayers(), (List { y, x, z }));
    // Adding to another layer moves it.
    b->addSublayer(x);
    EXPECT_EQ(x->superlayer(), b.get());
    EXPECT_EQ(a->sublayers(), (List { y, z }));
    // No cycles: a layer never goes into its own subtree.
    x->addSublayer(b);
    EXPECT_EQ(b->superlayer(), nullptr);
    EXPECT_TRUE(x->sublayers().empty());
    x->removeFromSuperlayer();
    EXPECT_EQ(x->superlayer(), nullptr);
    EXPECT_TRUE(b->sublayers().empty());
    // A freed superlayer leaves no dangling pointer behind.
    a.reset();
    EXPECT_EQ(z->superlayer(), nullptr);
    EXPECT_EQ(y->superlayer(), nullptr);
}

TEST_F(Layers, DisplayDrawsThroughTheDelegateOnlyWhenAsked)
{
    auto layer = CALayer::layer();
    auto painter = alloc_init<QuarterPainter>();
    layer->setDelegate(painter);
    layer->setBounds({ 0, 0, 10, 6 });
    layer->setContentsScale(2);
    // A new layer is not marked for display, so this neither calls the delegate nor makes
    // contents.
    layer->displayIfNeeded();
    EXPECT_EQ(painter->draws, 0);
    EXPECT_FALSE(layer->contents());

    layer->setNeedsDisplay();
    layer->displayIfNeeded();
    // The first call clears the mark, so this one does nothing.
    layer->displayIfNeeded();
    EXPECT_EQ(painter->draws, 1);
    ASSERT_TRUE(layer->contents());
    EXPECT_EQ(layer->contents()->width(), 20u);
    EXPECT_EQ(layer->contents()->height(), 12u);
    // The painted quarter is 5 by 3 points, or 10 by 6 pixels at scale 2.
    EXPECT_EQ(layer->contents()->pixelAt(4, 4), (CGImage::Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(layer->contents()->pixelAt(15, 4).alpha, 0);
}

TEST_F(Layers, KeyPathsReadAndWriteProperties)
{
    auto shape = CAShapeLayer::layer();
    EXPECT_TRUE(shape->setValueForKeyPath("lineWidth", 3.0));
    EXPECT_EQ(shape->lineWidth(), 3);
    EXPECT_TRUE(shape->setValueForKeyPath("position.x", 7.0));
    EXPECT_EQ(shape->position().x, 7);
    EXPECT_TRUE(shape->setValueForKeyPath("transform.scale", 2.0));
    // One number sets the scale on three axes, z included.
    EXPECT_EQ(shape->transform(), CATransform3DMakeScale(2, 2, 2));
    // A nil value is accepted here and removes the colour.
    EXPECT_TRUE(shape->setValueForKeyPath("strokeColor", CAValue {}));
    EXPECT_FALSE(shape->strokeColor());
    // Wrong kinds and unknown names are refused and change nothing.
    EXPECT_FALSE(shape->setValueForKeyPath("lineWidth", CGPoint { 1, 1 }));
    EXPECT_EQ(shape->lineWidth(), 3);
    EXPECT_FALSE(shape->setValueForKeyPath("nonsense", 1.0));
    EXPECT_TRUE(CAValueIsNil(shape->valueForKeyPath("nonsense")));
    // A plain layer has no path.
    EXPECT_TRUE(CAValueIsNil(CALayer::layer()->valueForKeyPath("path")));
}

TEST_F(Layers, PresentationOfAPresentationIsItself)
{
    auto layer = CALayer::layer();
    auto shown = layer->presentationLayer();
    // Asking the copy again returns the copy itself, not a copy of the copy.
    EXPECT_EQ(shown->presentationLayer(), shown);
    EXPECT_NE(shown, layer);
}
