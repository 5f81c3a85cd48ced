/*
 * Checks an image control that shows its picture as layer contents, a view that puts each added
 * child on top, and a hint callout with a pointer. The fixture lays a coloured ground in the
 * window of a headless host and adds the hints to it. The callout's drawing is judged by the
 * brightness of single pixels in a rendered screen, whose coordinates are written as the hint's
 * origin plus a point inside the hint, such as 40 + 191.
 */
#include "kit/controls/UICButton.h"
#include "kit/controls/UIHintView.h"
#include "kit/controls/UIViewCatch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kit/KitFixtureBundle.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIWindow.h"
#include "support/TestPaths.h"

namespace {

// Draws a plain picture at scale 1, so that pixels and points agree. The image has to be fetched
// before the context is ended.
UIImageRef filled(CGSize size, CGFloat red, CGFloat green, CGFloat blue)
{
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), red, green, blue, 1);
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, size.width, size.height));
    UIImageRef image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// Brightness of a screen pixel (0 black or empty, 255 white).
int light(const CGImageRef& screen, size_t x, size_t y)
{
    auto p = screen->pixelAt(x, y);
    // Red alone stands for brightness, and the factor of alpha makes an empty pixel count as dark:
    // red 255 at alpha 128 gives 128.
    return p.red * p.alpha / 255;
}

class SmallViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        ground_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
        // With red at 0.35 the bare ground measures about 89 in light(), between the limit of 60
        // for dark parts and the 150 asked of an outline.
        ground_->setBackgroundColor(UIColor::colorWithRed(0.35, 0.55, 0.7, 1));
        host_.window().addSubview(ground_);
    }

    std::shared_ptr<UIHintView> hint(CGRect frame, double shiftX)
    {
        auto view = alloc_init<UIHintView>(&UIHintView::initWithFrame, frame);
        view->setShiftX(shiftX);
        ground_->addSubview(view);
        return view;
    }

    // Members are built in this order and destroyed in reverse, so the bundle is there before the
    // host and outlives it.
    KitFixtureBundle bundle_;
    HeadlessHost host_;
    UIViewRef ground_;
};

}

TEST_F(SmallViews, ImageControlShowsItsPictureAsLayerContents)
{
    auto control = alloc_init<UICButton>(&UICButton::initWithFrame, CGRectMake(20, 20, 40, 20));
    host_.window().addSubview(control);
    UIImageRef red = filled(CGSizeMake(10, 10), 1, 0, 0);
    control->setImage(red);
    // Comparing pointers shows that the layer holds the picture's own CGImage and not a redrawn
    // one.
    EXPECT_EQ(control->layer()->contents(), red->CGImage());
    EXPECT_EQ(control->imgView(), nullptr);
    // Stretched over the bounds, and kept through a state change.
    control->setEnabled(false);
    control->setEnabled(true);
    CGImageRef screen = host_.render();
    // The control covers x 20 to 59 and y 20 to 39, so these two pixels lie just inside opposite
    // corners. A picture left at 10 x 10 could not reach both.
    EXPECT_EQ(screen->pixelAt(58, 38), (CGImage::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(screen->pixelAt(21, 21), (CGImage::Pixel { 255, 0, 0, 255 }));

    control->setImage(nullptr);
    EXPECT_EQ(control->layer()->contents(), nullptr);
    auto view = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
    control->setImgView(view);
    control->setTitle("Sound");
    EXPECT_EQ(control->imgView(), view);
    EXPECT_EQ(control->title(), "Sound");
    EXPECT_EQ(view->superview(), nullptr) << "kept for the owner, not shown";
}

TEST_F(SmallViews, CatchingViewPutsEveryViewOnTop)
{
    auto catcher = alloc_init<UIViewCatch>(&UIViewCatch::initWithFrame, CGRectMake(0, 0, 100, 100));
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    auto plain = alloc_init<UIView>(&UIView::initWithFrame, CGRectZero);
    catcher->addSubview(button);
    EXPECT_EQ(catcher->subviews().back(), button);
    catcher->addSubview(plain);
    EXPECT_EQ(catcher->subviews().back(), plain);
    // Adding a child again moves it to the top and does not list it twice, hence the count of 2.
    catcher->addSubview(button);
    EXPECT_EQ(catcher->subviews().back(), button);
    EXPECT_EQ(catcher->subviews().size(), 2u);
}

TEST_F(SmallViews, HintCalloutPlacesItsSidesAndPointer)
{
    // 200 wide: right side at 191; the outline's bottom at 82.5 in a view
    // 100 high, the pointer's tip at 88.5, here at x 60 (60.7 truncated).
    auto even = hint(CGRectMake(40, 100, 200, 100), 60.7);
    auto odd = hint(CGRectMake(40, 250, 201, 100), 60.7);
    CGImageRef screen = host_.render();
    EXPECT_GT(light(screen, 40 + 191, 140), 150) << "right outline";
    EXPECT_LT(light(screen, 40 + 194, 140), 60);
    // Row 290 is 40 points down the second hint, as row 140 is for the first.
    EXPECT_GT(light(screen, 40 + 193, 290), 150) << "odd width: right outline at 193";
    EXPECT_GT(light(screen, 40 + 120, 100 + 82), 150) << "bottom outline";
    EXPECT_LT(light(screen, 40 + 120, 100 + 50), 60) << "dark body";
    // Row 87 lies between the outline's bottom at 82.5 and the tip at 88.5, so only the pointer
    // can be bright here.
    EXPECT_GT(light(screen, 40 + 60, 100 + 87), 120) << "pointer near its tip";
    EXPECT_LT(light(screen, 40 + 30, 100 + 87), 80) << "no pointer elsewhere, only the shadowed ground";
    EXPECT_LT(light(screen, 40 + 60, 100 + 91), 120) << "nothing below the tip but shadow";
    // The directory is created first so that the picture has somewhere to go.
    std::filesystem::create_directories(buildDirectory() + "/kit-screens");
    EXPECT_TRUE(host_.writePNG(buildDirectory() + "/kit-screens/hint-callout.png"));

    // A new shiftX shows only once the owner asks for a redraw.
    even->setShiftX(150);
    screen = host_.render();
    // The earlier drawing is still on screen, with its pointer at 60.
    EXPECT_GT(light(screen, 40 + 60, 100 + 87), 120);
    even->setNeedsDisplay();
    screen = host_.render();
    EXPECT_LT(light(screen, 40 + 60, 100 + 87), 80);
    EXPECT_GT(light(screen, 40 + 150, 100 + 87), 120);
}

TEST_F(SmallViews, HintCalloutWithoutShiftPointsAtItsLeftEdge)
{
    // The tip is 11.5 points above the bottom whatever the height: 100 - 11.5 = 88.5 in the test
    // above, 60 - 11.5 = 48.5 here.
    auto view = hint(CGRectMake(40, 100, 120, 60), 0);
    EXPECT_EQ(view->shiftX(), 0);
    CGImageRef screen = host_.render();
    // The tip (0, 48.5) lies on the left edge; half the pointer is outside.
    EXPECT_GT(light(screen, 40, 100 + 47), 100);
    EXPECT_GT(light(screen, 40 + 2, 100 + 45), 100);
}
