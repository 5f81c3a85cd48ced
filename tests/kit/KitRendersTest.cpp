// The kit's views drawn by the headless host: each screen is checked at a few
// spots for the colours the views are built with (a popover's pointer at its
// target, a bubble's fill, a switch's on and off colours), and kept as a PNG
// in the build folder (kit_renders/) to be looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "kit/KitFixtureBundle.h"
#include "kit/controls/CustomAlert.h"
#include "kit/controls/DCProgressView.h"
#include "kit/controls/LabelSwitcher.h"
#include "kit/controls/UICustomSwitch.h"
#include "kit/popover/CNPopoverView.h"
#include "content/ScreenGeometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "support/TestPaths.h"

#include "graphics/PixelHelpers.h"

namespace {

using pixels::Pixel;

// Colours as they show on the screen, over the backdrop of 0.55 white.
constexpr Pixel backdrop { 140, 140, 140, 255 };
// Each share is scaled by 255: 0.85 gives 216.75, 0.3 gives 76.5 and 0.2 gives 51. The tolerance
// in check() absorbs the rounding.
constexpr Pixel targetRed { 217, 76, 51, 255 }; // the target buttons' (0.85, 0.3, 0.2)
constexpr Pixel bubbleFill { 25, 25, 25, 255 }; // the popover's dark bubble and pointer
constexpr Pixel boxFill { 24, 24, 24, 255 }; // the pointerless box
constexpr Pixel boxBorder { 175, 175, 175, 255 };

// A screen pixel and the colour it should have.
struct Spot {
    // Counted from the top left. The screen is drawn 320 by 480, the same as the backdrop's size
    // in points, so view coordinates serve as pixel coordinates.
    size_t x, y;
    Pixel colour;
    const char* what;
};

// Each test gets a new bundle, host and grey backdrop. A test adds its views to the backdrop,
// advances the host's clock until they have settled, and then calls check() with the spots that
// matter.
class KitRenders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shared geometry, set before any view is built so that it agrees with the 480-point
        // backdrop.
        screenGeometry.viewHeight = 480;
        folder_ = buildDirectory() + "/kit_renders";
        std::filesystem::create_directories(folder_);
        backdrop_ = alloc<UIView>();
        backdrop_->initWithFrame(CGRectMake(0, 0, 320, 480));
        backdrop_->setBackgroundColor(UIColor::colorWithWhite(0.55, 1));
        host_.window().addSubview(backdrop_);
    }

    // Draws the screen, keeps it as <name>.png and checks its size and spots.
    void check(const std::string& name, const std::vector<Spot>& spots, int tolerance = 6)
    {
        host_.runLoop();
        // The picture is written before any colour is compared, so a failing screen can still be
        // looked at.
        EXPECT_TRUE(host_.writePNG(folder_ + "/" + name + ".png")) << name;
        CGImageRef screen = host_.render();
        // A failed ASSERT leaves only check(), not the test that called it. The size must hold
        // before the loop, because the spots are read at fixed coordinates. A wrong colour is only
        // an EXPECT, so one run reports all the spots that are off.
        ASSERT_TRUE(screen) << name;
        ASSERT_EQ(screen->width(), 320u) << name;
        ASSERT_EQ(screen->height(), 480u) << name;
        for (const Spot& spot : spots) {
            Pixel seen = screen->pixelAt(spot.x, spot.y);
            EXPECT_TRUE(pixels::near(seen, spot.colour, tolerance))
                << name << ": " << spot.what << " at (" << spot.x << ", " << spot.y << ") is " << seen << ", not " << spot.colour;
        }
    }

    // The button becomes a child of the backdrop and stays there until the caller removes it.
    // Tests sample it two points in from its corner, away from the title in the middle.
    std::shared_ptr<UIButton> button(CGRect frame)
    {
        auto b = UIButton::buttonWithType(UIButtonTypeCustom);
        b->setFrame(frame);
        b->setBackgroundColor(UIColor::colorWithRed(0.85, 0.3, 0.2, 1));
        b->setTitle("Target", UIControlStateNormal);
        backdrop_->addSubview(b);
        return b;
    }

    // Only builds the popover; the caller sets direction, pointer and tag before presenting it.
    // The label's clear background lets the bubble's own fill show through at the sampled spots.
    std::shared_ptr<CNPopoverView> popover(CGSize contentSize)
    {
        auto content = alloc<UILabel>();
        content->initWithFrame(CGRectZero);
        content->setText("Popover content");
        content->setTextColor(UIColor::whiteColor());
        content->setBackgroundColor(UIColor::clearColor());
        content->setTextAlignment(NSTextAlignmentCenter);
        auto view = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, content);
        view->setContentSize(contentSize);
        return view;
    }

    // Declared before the host, so the bundle is in place when the host is constructed and
    // outlives it.
    KitFixtureBundle bundle_;
    HeadlessHost host_;
    UIViewRef backdrop_;
    std::string folder_;
};

}

// Runs five layouts through one backdrop. Direction 0 is used for a target near the top and one
// near the bottom, and the spots expect the bubble below the first and above the second. Direction
// 2 expects it to the left of the target.
TEST_F(KitRenders, PopoverPointingAtAButtonInEachDirection)
{
    struct Case {
        const char* name;
        CGRect target;
        int direction;
        // With box set there is no pointer and the tag decides the place: 123 is expected in the
        // middle of the screen, 1 at the bottom.
        bool box;
        long tag;
        std::vector<Spot> spots;
    };
    // Pointer spots follow from the target's frame: x 20 and width 80 put the middle at 60, so the
    // pointer is looked for at 60 and the backdrop 20 points to either side. Both boxes hold the
    // same content and are 136 rows high: 172 to 307 is centred on 240, and 339 to 474 ends five
    // rows above the screen's bottom edge.
    const Case cases[] = {
        { "popover_pointer_top", { 20, 40, 80, 40 }, 0, false, 0,
            { { 22, 42, targetRed, "target" }, { 60, 81, backdrop, "gap between the target and the pointer's tip" },
                { 60, 90, bubbleFill, "pointer under the target's middle" }, { 40, 90, backdrop, "left of the pointer" },
                { 80, 90, backdrop, "right of the pointer" }, { 120, 150, bubbleFill, "bubble" } } },
        { "popover_pointer_bottom", { 220, 400, 80, 40 }, 0, false, 0,
            { { 222, 402, targetRed, "target" }, { 260, 390, bubbleFill, "pointer over the target's middle" },
                { 240, 390, backdrop, "left of the pointer" }, { 280, 390, backdrop, "right of the pointer" },
                { 160, 320, bubbleFill, "bubble above the target" } } },
        { "popover_pointer_side", { 250, 200, 50, 40 }, 2, false, 0,
            { { 252, 202, targetRed, "target" }, { 249, 220, backdrop, "gap between the pointer's tip and the target" },
                { 243, 220, bubbleFill, "pointer at the target's middle height" }, { 244, 205, backdrop, "above the pointer" },
                { 244, 235, backdrop, "below the pointer" }, { 100, 230, bubbleFill, "bubble left of the target" } } },
        { "popover_box_centred", { 20, 40, 80, 40 }, 0, true, 123,
            { { 22, 42, targetRed, "target" }, { 160, 160, backdrop, "above the box" }, { 160, 172, boxBorder, "box's top edge" },
                { 160, 190, boxFill, "box" }, { 160, 307, boxBorder, "box's bottom edge" }, { 160, 320, backdrop, "below the box" },
                { 20, 240, backdrop, "left of the box" }, { 300, 240, backdrop, "right of the box" } } },
        { "popover_box_bottom_sheet", { 20, 40, 80, 40 }, 0, true, 1,
            { { 160, 338, backdrop, "above the sheet" }, { 160, 339, boxBorder, "sheet's top edge" },
                { 160, 350, boxFill, "sheet" }, { 60, 460, boxFill, "sheet near the screen's bottom" },
                { 160, 474, boxBorder, "sheet's bottom edge" }, { 160, 479, backdrop, "below the sheet" } } },
    };
    for (const Case& c : cases) {
        auto target = button(c.target);
        // The side case has only the 250 points left of its target for bubble and pointer, so its
        // content is 160 wide instead of 240.
        auto view = popover(c.direction == 2 ? CGSizeMake(160, 30) : CGSizeMake(240, 110));
        view->setPointDirection(c.direction);
        view->setNoPointer(c.box);
        view->setTag(c.tag);
        view->presentPointingAtView(target, backdrop_, true);
        // Presenting is animated, so the clock runs on for a second before the colours are read.
        host_.advance(1);
        check(c.name, c.spots);
        // The popover and its target both have to go before the next case, whose backdrop spots
        // would otherwise hit leftovers. The check after the loop confirms that nothing stayed
        // behind.
        view->dismissAnimated(false);
        host_.advance(1);
        target->removeFromSuperview();
    }
    // Everything dismissed: the backdrop alone.
    check("popover_none", { { 60, 90, backdrop, "where the top pointer was" }, { 160, 320, backdrop, "where the bubbles were" } });
}

// Counts green pixels over the whole screen while the box is moving, then checks one spot after it
// has stopped. Looking everywhere matters because the box's position in mid-slide is not fixed by
// the test.
TEST_F(KitRenders, ABoxOfAControllersViewShowsItOnlyAfterTheSlide)
{
    // A green panel in a controller's view, as the navigation panel is shown.
    constexpr Pixel panelGreen { 0, 255, 0, 255 };
    auto panel = alloc<UIView>();
    panel->initWithFrame(CGRectZero);
    panel->setBackgroundColor(UIColor::colorWithRed(0, 1, 0, 1));
    auto controller = alloc_init<UIViewController>();
    controller->setView(panel);
    auto view = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, controller);
    view->setContentSize(CGSizeMake(300, 300));
    view->setNoPointer(true);
    view->setTag(123);
    view->presentPointingAtView(backdrop_, backdrop_, true);
    // The sampling times below are measured from this moment.
    const double presented = host_.now();
    // Returns how many pixels are near the panel's green. The wide tolerance of 40 also catches
    // green that is slightly blended, so a faint early showing counts too.
    auto greenPoints = [this] {
        host_.runLoop();
        CGImageRef screen = host_.render();
        size_t count = 0;
        for (size_t y = 0; y < screen->height(); ++y) {
            for (size_t x = 0; x < screen->width(); ++x)
                count += pixels::near(screen->pixelAt(x, y), panelGreen, 40);
        }
        return count;
    };
    for (double at : { 0.1, 0.25, 0.45 }) {
        // advance() takes a duration, so the time already passed is subtracted: the steps are
        // about 0.1, 0.15 and 0.2 seconds, not the sums of the listed times.
        host_.advance(presented + at - host_.now());
        EXPECT_EQ(greenPoints(), 0u) << "the panel shows at " << at << " s, while the box slides";
    }
    // Brings the clock to about 0.95 seconds after presenting, when the panel must be visible at
    // the centre of the screen.
    host_.advance(0.5);
    check("popover_box_controller", { { 160, 240, panelGreen, "the panel, shown once the box has arrived" } });
    view->dismissAnimated(false);
    host_.advance(1);
}

TEST_F(KitRenders, AlertBox)
{
    auto alert = alloc<CustomAlert>();
    alert->initWithTitle("Choose views to be loaded", "The views you choose are prepared\nbefore they are shown.", nullptr, "Cancel", "Apply");
    alert->showInView(backdrop_);
    host_.advance(0.5);
    // The ground and button colours are those of the fixture's pictures: alert_bg.png has 0.2,
    // 0.24, 0.34, which is 51, 61, 87. The dimmed backdrop is 140 times 0.4, or 56.
    check("alert_box",
        { { 10, 10, { 56, 56, 56, 255 }, "dimmed backdrop" }, { 20, 200, { 51, 61, 87, 255 }, "alert's ground" },
            { 40, 275, { 128, 128, 140, 255 }, "Cancel button" }, { 180, 275, { 89, 140, 243, 255 }, "Apply button" } });
}

// Puts all the controls on one screen at separate heights, so a single render covers them. The
// bars are sampled on both sides of the point where the blue must end.
TEST_F(KitRenders, ProgressBarLabelledSwitchAndHintsSwitch)
{
    auto progress = alloc_init<DCProgressView>(&DCProgressView::initWithFrame, CGRectMake(20, 40, 280, 2));
    backdrop_->addSubview(progress);
    progress->setProgress(0.6f);
    auto thick = alloc_init<DCProgressView>(&DCProgressView::initWithFrame, CGRectMake(20, 60, 280, 10));
    backdrop_->addSubview(thick);
    thick->setProgress(0.3f);

    auto row = alloc<LabelSwitcher>();
    row->initWithFrame(CGRectMake(20, 110, 200, 22), "Skeletal system");
    backdrop_->addSubview(row);

    // Never told its state, so the blue ground and right-hand thumb expected below also check that
    // a new switch starts on.
    auto on = UICustomSwitch::switchWithLeftText("ON", "OFF");
    on->setFrame(CGRectMake(20, 180, 90, 27));
    backdrop_->addSubview(on);
    auto off = UICustomSwitch::switchWithLeftText("ON", "OFF");
    off->setFrame(CGRectMake(130, 180, 90, 27));
    // The thumb picture is 45 wide in a 90-point frame: on, it should cover x 65 to 110 of the
    // first switch; off, x 130 to 175 of this one. The spots at 100 and 140 lie inside those
    // halves.
    off->setOn(false);
    backdrop_->addSubview(off);
    auto scaled = UICustomSwitch::switchWithLeftText("ON", "OFF");
    scaled->setFrame(CGRectMake(20, 240, 90, 27));
    // Scaled after its frame is set: the width becomes 54 and the height 16.2 about the centre
    // (65, 253.5).
    scaled->scaleSwitch(0.6f);
    backdrop_->addSubview(scaled);
    host_.advance(0.5);
    constexpr Pixel barBlue { 0, 0, 255, 255 };
    constexpr Pixel track { 204, 204, 204, 255 };
    check("controls",
        { // 60 % of 280 points from x 20 is blue, up to x 188; 30 % up to x 104.
            { 100, 40, barBlue, "thin bar's progress" }, { 187, 40, barBlue, "thin bar's last blue point" },
            { 188, 40, track, "thin bar's track" }, { 103, 65, barBlue, "thick bar's last blue point" },
            { 104, 65, track, "thick bar's track" },
            { 145, 120, { 76, 217, 99, 255 }, "labelled switch, on: green" },
            { 28, 185, { 76, 140, 243, 255 }, "switch on: blue" }, { 100, 185, { 245, 245, 245, 255 }, "switch on: thumb at the right" },
            { 200, 185, { 235, 235, 235, 255 }, "switch off: plain ground" }, { 140, 185, { 245, 245, 245, 255 }, "switch off: thumb at the left" },
            // 0.6 of 90 x 27 about the same centre: x 38 to 92, y 245 to 262.
            { 37, 253, backdrop, "left of the scaled switch" }, { 39, 253, { 246, 246, 246, 255 }, "scaled switch's left end" },
            { 92, 253, backdrop, "right of the scaled switch" }, { 60, 244, backdrop, "above the scaled switch" },
            { 60, 262, backdrop, "below the scaled switch" } });
}
