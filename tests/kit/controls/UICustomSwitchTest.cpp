/*
 * Runs a skinned on/off switch on a headless screen and compares its state in three places: isOn,
 * the numeric value that the thumb follows, and the number in the user defaults, where 1 is on and
 * 2 is off. A change by call or by touch writes the store and sends a value-changed event. The
 * value may arrive later than the state, so the touch tests advance the host before they read it.
 * A new switch takes its state from the store, so whatever it should find must be stored before it
 * is created. Other tests look at label frames, fonts, tinting and rendered pixels.
 */
#include "kit/controls/UICustomSwitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/KitFixtureBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Stamps each event with the run loop's time, so that delays can be checked, and copies the state,
// so that later toggles do not alter what was recorded.
class Listener : public NSObject {
public:
    void valueChanged(UICustomSwitch* sender) { events.push_back({ NSRunLoop::mainRunLoop().now(), sender->isOn() }); }
    struct Event {
        double time;
        bool on;
    };
    std::vector<Event> events;
};

// The switch on the headless screen at (100, 200), skinned from the fixture
// bundle (a thumb 45 points wide, half the switch), with a listener for its value-changed events.
class UICustomSwitchTest : public ::testing::Test {
protected:
    // The switch reads the store while it is created, so a test stores its value before calling
    // this. The listener is added afterwards and still hears the announcement sent 0.05 s after
    // creation. Tests that count their own events therefore advance the host and clear the list
    // first.
    std::shared_ptr<UICustomSwitch> make()
    {
        auto control = UICustomSwitch::switchWithLeftText("ON", "OFF");
        control->setFrame(CGRectMake(100, 200, 90, 27));
        listener_ = alloc_init<Listener>();
        control->addTarget(listener_, &Listener::valueChanged, UIControlEventValueChanged);
        host_.window().addSubview(control);
        host_.runLoop();
        return control;
    }

    // A missing key reads as 0, so 0 alone does not tell whether anything was stored.
    int64_t stored() const { return NSUserDefaults::standardUserDefaults().integerForKey(UICustomSwitch::kHintsOnOffKey); }
    void store(int64_t value) const { NSUserDefaults::standardUserDefaults().setInteger(value, UICustomSwitch::kHintsOnOffKey); }

    KitFixtureBundle bundle_;
    HeadlessHost host_;
    std::shared_ptr<Listener> listener_;
};

}

TEST_F(UICustomSwitchTest, StoredStateIsReadWrittenBackAndAnnounced)
{
    struct Case {
        const char* name;
        // Empty means that the key is absent, which is a different case from a stored 0.
        std::optional<int64_t> stored;
        bool on;
    };
    const Case cases[] = { { "nothing stored", std::nullopt, true }, { "2 is off", 2, false }, { "0", 0, true }, { "1", 1, true }, { "3", 3, true } };
    for (const Case& c : cases) {
        // The switch of the case before has written its own 1 or 2, which must not leak into this
        // one.
        NSUserDefaults::standardUserDefaults().removeObjectForKey(UICustomSwitch::kHintsOnOffKey);
        if (c.stored)
            store(*c.stored);
        double start = host_.now();
        auto control = make();
        EXPECT_EQ(control->isOn(), c.on) << c.name;
        EXPECT_EQ(control->value(), c.on ? 1 : 0) << c.name;
        // The number is written back in its plain form: 0, 3 and a missing key all end up as 1.
        EXPECT_EQ(stored(), c.on ? 1 : 2) << c.name;
        // Nothing is sent during creation. The delay is what lets an owner who adds a target right
        // afterwards learn the initial state.
        EXPECT_TRUE(listener_->events.empty()) << c.name;
        host_.advance(0.06);
        ASSERT_EQ(listener_->events.size(), 1u) << c.name << ": one event to the targets registered meanwhile";
        EXPECT_NEAR(listener_->events[0].time - start, 0.05, 1e-4) << c.name;
        control->removeFromSuperview();
    }
}

TEST_F(UICustomSwitchTest, FixedSizeAndScale)
{
    auto control = alloc<UICustomSwitch>();
    control->initWithFrame(CGRectMake(10, 20, 200, 50));
    // Only the origin of the requested frame is used; 200 x 50 gives way to 90 x 27.
    EXPECT_EQ(control->frame(), CGRectMake(10, 20, 90, 27));
    control->scaleSwitch(0.6f);
    // Scaling shrinks the frame to 90 * 0.6 = 54 by 27 * 0.6 = 16.2 but leaves the bounds alone.
    // The tolerance covers 0.6f, which is not exactly 0.6.
    EXPECT_NEAR(control->frame().size.width, 54, 1e-4);
    EXPECT_NEAR(control->frame().size.height, 16.2, 1e-4);
    EXPECT_EQ(control->bounds().size, CGSizeMake(90, 27));
    EXPECT_EQ(control->clippingView()->frame(), CGRectMake(2, 2, 85, 43)) << "system 9.3 is 7.0 or later";
    EXPECT_FALSE(control->clippingView()->isUserInteractionEnabled());
    EXPECT_TRUE(control->clippingView()->clipsToBounds());
}

TEST_F(UICustomSwitchTest, LabelsRideOnTheThumb)
{
    auto control = make();
    struct Case {
        bool on;
        // Left edges within the clipping view, which itself starts at x 2: centre = 45 * value -
        // 2, left = centre - 45, right = centre + 43. On gives 43, -2 and 86; off gives -2, -47
        // and 41.
        CGFloat left, centre, right;
    };
    // A 45-point thumb: the track is W = 90 - 45 = 45 wide.
    for (const Case c : { Case { true, -2, 43, 86 }, Case { false, -47, -2, 41 } }) {
        control->setOn(c.on);
        // The labels are placed during layout, so a pending layout has to run before their frames
        // are read.
        control->layoutIfNeeded();
        EXPECT_EQ(control->leftLabel()->frame(), CGRectMake(c.left, 0, 45, 23));
        EXPECT_EQ(control->centerLabel()->frame(), CGRectMake(c.centre, 0, 45, 23));
        EXPECT_EQ(control->rightLabel()->frame(), CGRectMake(c.right, 0, 45, 23));
    }
    EXPECT_EQ(control->leftLabel()->text(), "ON");
    EXPECT_EQ(control->rightLabel()->text(), "OFF");
    // Bold 13 at most, smaller where the font would not fit on the thumb.
    EXPECT_LE(control->centerLabel()->font()->pointSize(), 13);
    EXPECT_GE(control->centerLabel()->font()->pointSize(), 8);
    EXPECT_TRUE(control->centerLabel()->font()->isBold());
}

TEST_F(UICustomSwitchTest, WideHintsTextGetsTheSmallerFontAndEmptyTextsStandIns)
{
    // The strings must be in the bundle before the switch is created, because it takes its texts
    // while initialising.
    bundle_.writeStrings("en", "\"ON\" = \"\";\n\"OFF\" = \"\";\n\"Hints\" = \"Hinweise\";\n");
    auto control = alloc<UICustomSwitch>();
    control->initWithFrame(CGRectZero);
    // The wide text starts from 11 points and shrinks from there to fit.
    EXPECT_LE(control->centerLabel()->font()->pointSize(), 11);
    EXPECT_GE(control->centerLabel()->font()->pointSize(), 8);
    EXPECT_EQ(control->leftLabel()->text(), "l");
    EXPECT_EQ(control->rightLabel()->text(), "O");
}

TEST_F(UICustomSwitchTest, EverySetOnStoresAndAnnounces)
{
    auto control = make();
    host_.advance(0.1);
    listener_->events.clear();
    // Without this, the 1 left over from creation would pass for a new write.
    NSUserDefaults::standardUserDefaults().removeObjectForKey(UICustomSwitch::kHintsOnOffKey);
    control->setOn(true);
    EXPECT_EQ(stored(), 1) << "an unchanged state is written again";
    host_.advance(0.01);
    control->setOn(false, true);
    // The store changes at once, before the host has moved on.
    EXPECT_EQ(stored(), 2);
    host_.advance(0.1);
    ASSERT_EQ(listener_->events.size(), 2u);
    // The events lie as far apart as the two calls, so changes in quick succession are not merged
    // into one.
    EXPECT_NEAR(listener_->events[1].time - listener_->events[0].time, 0.01, 1e-4);
    EXPECT_FALSE(listener_->events[1].on);
}

TEST_F(UICustomSwitchTest, EveryTouchToggles)
{
    auto control = make();
    host_.advance(0.1);
    listener_->events.clear();
    // Taps on the track away from the thumb (at the right end when on, the
    // left end when off).
    for (bool expected : { false, true, false }) {
        // The switch spans x 100 to 190. Its thumb covers 145 to 190 when on and 100 to 145 when
        // off, so 110 and 180 both hit bare track.
        host_.tap(CGPointMake(control->isOn() ? 110 : 180, 213));
        EXPECT_EQ(control->isOn(), expected);
        EXPECT_EQ(stored(), expected ? 1 : 2);
        // State and store have already changed; the value is read only after the thumb has had
        // time to travel.
        host_.advance(0.3);
        EXPECT_EQ(control->value(), expected ? 1 : 0);
    }
    ASSERT_EQ(listener_->events.size(), 3u);

    // Off: drag the thumb from the left to the far right and back: it still ends on.
    listener_->events.clear();
    // 114 is on the thumb, which rests at the left while the switch is off. The drag ends at 105,
    // further left than it began, yet the touch still counts as a toggle to on.
    host_.touchDown(CGPointMake(114, 213));
    for (CGFloat x : { 130.0, 160.0, 185.0, 160.0, 120.0, 105.0 }) {
        host_.advance(0.03);
        host_.touchMove(CGPointMake(x, 213));
    }
    host_.touchUp();
    EXPECT_TRUE(control->isOn());
    host_.advance(0.3);
    EXPECT_EQ(control->value(), 1);
    EXPECT_EQ(stored(), 1);
    // How many events a drag sends is left open; only the last one has to report on.
    ASSERT_FALSE(listener_->events.empty());
    EXPECT_TRUE(listener_->events.back().on);
}

TEST_F(UICustomSwitchTest, CancelledTouchChangesNothing)
{
    auto control = make();
    host_.advance(0.1);
    listener_->events.clear();
    // With the switch on, a tap at this point would turn it off, as the end of this test shows, so
    // the cancel is what keeps the state.
    host_.touchDown(CGPointMake(110, 213));
    host_.touchCancel();
    host_.advance(0.3);
    EXPECT_TRUE(control->isOn());
    EXPECT_EQ(control->value(), 1);
    EXPECT_EQ(stored(), 1);
    EXPECT_TRUE(listener_->events.empty());
    host_.tap(CGPointMake(110, 213));
    EXPECT_FALSE(control->isOn()) << "the next touch toggles as usual";
}

TEST_F(UICustomSwitchTest, StateSurvivesARelaunch)
{
    auto control = make();
    host_.tap(CGPointMake(110, 213));
    ASSERT_FALSE(control->isOn());
    // A new process reads the preferences file again.
    NSUserDefaults::resetStandardUserDefaults();
    // This second switch can learn that it is off only from the stored 2 that the tap left behind.
    auto relaunched = alloc<UICustomSwitch>();
    relaunched->initWithFrame(CGRectZero);
    EXPECT_FALSE(relaunched->isOn());
    EXPECT_EQ(relaunched->value(), 0);
}

TEST_F(UICustomSwitchTest, TintedTrackIsUprightAndSetOnlyOnChange)
{
    auto control = make();
    UIImageRef plain = control->currentMinimumTrackImage();
    ASSERT_TRUE(plain);
    UIColorRef red = UIColor::redColor();
    control->setTintColor(red);
    UIImageRef tinted = control->currentMinimumTrackImage();
    EXPECT_NE(tinted, plain);
    // Pictures are compared by identity, so the same pointer shows that the track was not tinted a
    // second time.
    control->setTintColor(red);
    EXPECT_EQ(control->currentMinimumTrackImage(), tinted) << "the same colour leaves the track alone";
    control->setTintColor(nullptr);
    // Clearing the tint brings back the blue skin picture itself, not a copy.
    EXPECT_EQ(control->currentMinimumTrackImage(), UIImage::imageNamed("switchBlueBg.png"));

    // A picture opaque in its top half only stays so once tinted.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), false, 1);
    CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), 0, 0, 1, 1);
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 10, 5));
    UIImageRef topHalf = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    UIImageRef result = control->image(topHalf, red);
    ASSERT_TRUE(result);
    // Row 1 has to be opaque and row 8 empty. Core Graphics has its y axis pointing up, so a
    // picture drawn without allowing for that would come out with the two swapped.
    EXPECT_GT(result->CGImage()->pixelAt(5, 1).alpha, 200);
    EXPECT_EQ(result->CGImage()->pixelAt(5, 8).alpha, 0);
    EXPECT_GT(result->CGImage()->pixelAt(5, 1).red, result->CGImage()->pixelAt(5, 1).blue) << "the tint's hue";
    // Without a colour the picture is handed back as it is.
    EXPECT_EQ(control->image(topHalf, nullptr), topHalf);
}

TEST_F(UICustomSwitchTest, TheHintsTextStaysOnTheThumbAndNoBlueShowsWhenOff)
{
    auto control = make();
    // The visible part runs from x 2 to x 87 of the switch, which is narrower than the path of the
    // thumb.
    const CGFloat clipLeft = control->clippingView()->frame().origin.x;
    const CGFloat clipRight = CGRectGetMaxX(control->clippingView()->frame());
    for (bool on : { true, false }) {
        SCOPED_TRACE(on ? "on" : "off");
        control->setOn(on, true);
        host_.advance(0.3);
        control->layoutIfNeeded();
        // The thumb runs the whole width: its left edge is at (90 - 45) * value.
        CGFloat thumbLeft = on ? 45 : 0;
        auto label = control->centerLabel();
        CGFloat textWidth = sizeWithFont(label->text(), label->font()).width;
        // Label frames are relative to the clipping view, so its left edge is added to compare
        // them with the thumb. On gives 43 + 22.5 + 2 = 67.5, the middle of a thumb that starts at
        // 45.
        CGFloat middle = CGRectGetMidX(label->frame()) + clipLeft;
        // Clear of the thumb's outline and of the clipped edge by 2 points.
        EXPECT_GE(middle - textWidth / 2, std::max(thumbLeft, clipLeft) + 2) << textWidth;
        // The text may run from 47 to 85 when on and from 4 to 43 when off. Around the middles
        // 67.5 and 22.5 that leaves room for a text at most 35 points wide.
        EXPECT_LE(middle + textWidth / 2, std::min(thumbLeft + 45, clipRight) - 2) << textWidth;
    }

    // Off, the switch shows its thumb on the left and grey to the right: no
    // trace of the blue track.
    auto picture = host_.render();
    int blue = 0;
    // Scans the whole 90 x 27 area of the switch, which the loop above has left off.
    for (int y = 200; y < 227; ++y) {
        for (int x = 100; x < 190; ++x) {
            auto pixel = picture->pixelAt(x, y);
            // Blue has to lead red by more than 60 and green by more than 30. Greys have nearly
            // equal channels and so do not count.
            if (pixel.alpha > 0 && pixel.blue > pixel.red + 60 && pixel.blue > pixel.green + 30)
                ++blue;
        }
    }
    EXPECT_EQ(blue, 0);
}
