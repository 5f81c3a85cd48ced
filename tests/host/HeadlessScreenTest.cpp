/*
 * Checks that the in-memory host turns a UIKit view tree into the right pixels without a display.
 * The tests put views in the host's window, move its clock with advance, then either take a
 * picture of the screen at once with render or ask composeFrame, which hands back a frame only
 * when there is something new to show. Two tests also write a PNG into the build directory, where
 * the picture can be looked at.
 */
#include "support/TestPaths.h"

#include "SampleScreen.h"

#include "platform/graphics/UIColor.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(HeadlessScreen, SampleScreenRendersAtScaleTwo)
{
    HeadlessHost host({ .tallScreen = false, .scale = 2 });
    buildSampleScreen(host.window());
    host.advance(0.1);
    auto image = host.render();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 640u);
    EXPECT_EQ(image->height(), 960u);
    // The window's light background, and the blue of the first button.
    EXPECT_EQ(image->pixelAt(4, 4), (CGImage::Pixel { 240, 240, 240, 255 }));
    // Points times scale give pixels: (20, 100) at scale 2 is pixel (40, 200). It lies 5 points in
    // from the button's left edge and 4 down from its top, inside the rounded corner and left of
    // the centred title, so it shows plain background.
    auto button = image->pixelAt(2 * 20, 2 * 100);
    EXPECT_NEAR(button.red, 41, 2);
    EXPECT_NEAR(button.green, 115, 2);
    EXPECT_NEAR(button.blue, 191, 2);

    std::string path = buildDirectory() + "/uikit_sample_screen.png";
    // A picture left by an earlier run would satisfy the size check below even if nothing were
    // written now.
    std::filesystem::remove(path);
    ASSERT_TRUE(host.writePNG(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST(HeadlessScreen, AlertDimsTheScreenBehindItsBox)
{
    HeadlessHost host({ .tallScreen = true, .scale = 2 });
    buildSampleScreen(host.window());
    auto alert = alloc<UIAlertView>();
    alert->initWithTitle("Attention", "Velmora may crash \n if you don't completely close \n other unused apps.", nullptr, "How to close",
        { "Quit and close", "Go on working" });
    alert->show();
    host.advance(0.5);
    auto image = host.render();
    ASSERT_TRUE(image);
    // Undimmed, this pixel is the sample background's 240, so a value under 200 means something
    // dark lies over it.
    EXPECT_LT(image->pixelAt(4, 4).red, 200) << "the screen behind is dimmed";
    // The centre of the 320 x 568 screen, (160, 284) in points, doubled.
    auto middle = image->pixelAt(320, 2 * 284);
    EXPECT_GT(middle.red, 230) << "the box is light";
    EXPECT_TRUE(host.writePNG(buildDirectory() + "/uikit_alert_screen.png"));
}

TEST(HeadlessScreen, TallScreenAtScaleOne)
{
    HeadlessHost host({ .tallScreen = true, .scale = 1 });
    EXPECT_EQ(host.screenSize(), CGSizeMake(320, 568));
    auto image = host.render();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 320u);
    EXPECT_EQ(image->height(), 568u);
}

} // namespace

namespace {

TEST(HeadlessScreen, ComposesADisplayFrameOnlyWhenTheScreenChangedOrAnAnimationRuns)
{
    HeadlessHost host;
    auto view = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(10, 10, 100, 100));
    host.window().addSubview(view);
    EXPECT_TRUE(host.composeFrame()) << "the first frame";
    EXPECT_FALSE(host.composeFrame());
    host.advance(5);
    EXPECT_FALSE(host.composeFrame()) << "time alone changes nothing";

    view->setBackgroundColor(UIColor::redColor());
    auto frame = host.composeFrame();
    ASSERT_TRUE(frame);
    // The pixel is inside the view, which covers points 10 to 110, whether a point is one pixel or
    // two.
    EXPECT_EQ(frame->pixelAt(50, 50), (CGImage::Pixel { 255, 0, 0, 255 })) << "the frame shows the change";
    // Composing uses up the change, so asking again without a new one gives no frame.
    EXPECT_FALSE(host.composeFrame());

    // Counts the frames composed over a stretch of 60 Hz steps. For 0.3 s that is 18 steps, of
    // which the 0.2 s animation fills 12; the check asks for at least 12 because a further frame
    // may be needed to show the end value.
    auto framesIn = [&](double seconds) {
        int composed = 0;
        for (int frame = 0; frame < seconds * 60; ++frame) {
            host.advance(1.0 / 60);
            composed += host.composeFrame() ? 1 : 0;
        }
        return composed;
    };
    UIView::animateWithDuration(0.2, [&] { view->setAlpha(0.5); });
    EXPECT_GE(framesIn(0.3), 12) << "every frame of the 0.2 s animation";
    EXPECT_EQ(framesIn(0.5), 0) << "none once it has ended";
}

} // namespace
