/*
 * Checks when a view's drawRect is called and whether its layer keeps a picture. A test view
 * counts its draws and fills itself only on request, so the same view shows both the empty and the
 * painted case across several renders.
 */
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// A view whose drawRect calls UIView's first, as the atlas's drawing views do,
// then fills the rectangle red when told to.
struct Swatch : UIView {
    bool filled = false;
    int draws = 0;
    void drawRect(CGRect rect) override
    {
        UIView::drawRect(rect);
        draws++;
        if (filled) {
            CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), 1, 0, 0, 1);
            CGContextFillRect(UIGraphicsGetCurrentContext(), rect);
        }
    }
};

TEST(UIViewDrawing, DrawRectPaintsTheLayerAndAnEmptyDrawingKeepsNoPicture)
{
    HeadlessHost host;
    auto swatch = alloc_init<Swatch>(&UIView::initWithFrame, CGRectMake(10, 10, 20, 20));
    host.window().addSubview(swatch);
    host.render();
    host.runLoop();
    EXPECT_EQ(swatch->draws, 1);
    EXPECT_FALSE(swatch->layer()->contents()) << "nothing was drawn, so no picture is kept";
    host.render();
    EXPECT_EQ(swatch->draws, 1) << "and it is not asked again";

    swatch->filled = true;
    // Setting the flag alone would change nothing on screen: the view has been drawn once and is
    // not asked again until it is marked as needing display.
    swatch->setNeedsDisplay();
    auto image = host.render();
    EXPECT_EQ(swatch->draws, 2);
    EXPECT_TRUE(swatch->layer()->contents());
    auto pixel = image->pixelAt(20, 20);
    EXPECT_EQ(pixel.red, 255);
    EXPECT_EQ(pixel.green, 0);
}

} // namespace
