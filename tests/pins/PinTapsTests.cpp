// Taps on the bare picture near the shown pins: a tap within reach of a pin
// selects the nearest one, a single tap elsewhere closes the open title bubble
// once the wait for a second tap is over. On the main screen of the reduced
// demo bundle, virtual clock.

#include "PinsSession.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "pins/Pins.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

std::string title(const UIButton& pin) { return pin.titleForState(UIControlStateNormal); }

bool bubbleOpen()
{
    auto hint = Pins::center()->pinHint();
    return hint && hint->alpha() != 0 && !hint->isHidden() && hint->superview();
}

// Any touch on the picture closes a bubble that shows an info button at once;
// only a bubble without one (a pin with no description) waits for the tap
// to prove single. Every demo pin has a description, so the button is taken
// away to make one.
void withoutInfoButton()
{
    if (auto info = Pins::center()->infoButtonOfHint())
        info->removeFromSuperview();
}

double distance(CGPoint a, CGPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A point `reach` picture points from `pin` whose tap reaches the picture
// itself (no button under it) and has no other pin as near; none when the
// pins crowd round it.
std::optional<CGPoint> bareSpotBeside(PinsSession& session, const UIButton& pin, double reach)
{
    auto main = session.controller();
    auto& pins = Pins::center()->flagsLayers()[0];
    for (int step = 0; step < 16; ++step) {
        double angle = step * M_PI / 8;
        CGPoint spot { pin.center().x + reach * std::cos(angle), pin.center().y + reach * std::sin(angle) };
        bool clear = true;
        for (auto& other : pins)
            if (other.get() != &pin && (distance(other->center(), spot) <= reach + 8 || CGRectContainsPoint(other->frame(), spot)))
                clear = false;
        if (CGRectContainsPoint(pin.frame(), spot))
            clear = false;
        // On screen, inside the picture's scroll view, and on no button.
        auto window = session.windowPoint(*main->mainViewInScrollView(), spot);
        auto& scroll = *main->scrollViewForMain();
        auto inScroll = scroll.convertPointFromView(window, nullptr);
        bool visible = CGRectContainsPoint(scroll.bounds(), inScroll);
        auto* hit = session.host().window().hitTest(window, nullptr);
        if (clear && visible && !dynamic_cast<UIButton*>(hit) && spot.x > 10 && spot.y > 10)
            return spot;
    }
    return std::nullopt;
}

} // namespace

TEST(PinTaps, ATapWithinReachOfAPinSelectsItAndOneBeyondDoesNot)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->displayPins();
    session.host().advance(0.5);
    ASSERT_FALSE(Pins::center()->flagsLayers().empty());
    auto& pins = Pins::center()->flagsLayers()[0];
    ASSERT_FALSE(pins.empty());

    struct Case {
        double zoom;
        double reach;
        bool selects;
    };
    // The reach is 37 screen points at every zoom.
    const Case cases[] = { { 1, 30, true }, { 1, 40, false }, { 2, 15, true }, { 2, 21, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", " << c.reach << " pt away");
        main->scrollViewForMain()->setZoomScale(c.zoom, false);
        main->scrollViewForMain()->setContentOffset({ 0, 0 });
        session.host().advance(0.5);
        Pins::center()->hideBubbleOfPin();
        Pins::center()->setLastPinSelected(nullptr);
        session.host().advance(1);
        std::shared_ptr<UIButton> target;
        std::optional<CGPoint> spot;
        for (auto& pin : pins) {
            if (title(*pin).empty())
                continue;
            spot = bareSpotBeside(session, *pin, c.reach);
            if (spot) {
                target = pin;
                break;
            }
        }
        ASSERT_TRUE(spot) << "no pin with bare picture around it";
        session.host().tap(session.windowPoint(*main->mainViewInScrollView(), *spot));
        session.host().advance(1);
        auto selected = Pins::center()->lastPinSelected();
        if (c.selects) {
            ASSERT_TRUE(selected);
            EXPECT_EQ(selected.get(), target.get());
            EXPECT_TRUE(bubbleOpen());
        } else {
            EXPECT_FALSE(selected);
            EXPECT_FALSE(bubbleOpen());
        }
    }
}

TEST(PinTaps, ASingleTapClosesTheBubbleAfterTheWaitAndADoubleTapLeavesIt)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->displayPins();
    session.host().advance(0.5);
    auto& pins = Pins::center()->flagsLayers()[0];
    ASSERT_FALSE(pins.empty());
    // Far from every pin, so the tap reaches the bare picture.
    std::optional<CGPoint> spot;
    for (auto& candidate : pins)
        if ((spot = bareSpotBeside(session, *candidate, 60)))
            break;
    ASSERT_TRUE(spot);
    auto window = session.windowPoint(*main->mainViewInScrollView(), *spot);

    main->selectPin(pins.front().get());
    session.host().advance(1);
    ASSERT_TRUE(bubbleOpen());
    withoutInfoButton();
    session.host().tap(window);
    // The tap waits 0.45 s for a second one before it acts.
    session.host().advance(0.3);
    EXPECT_TRUE(bubbleOpen());
    session.host().advance(0.5);
    EXPECT_FALSE(bubbleOpen());

    // A second tap within the wait makes a double tap, and the pending close
    // is dropped. At full zoom a double tap on bare picture does nothing else
    // (at zoom 1 it would zoom in, and zooming closes the bubble anyway).
    main->scrollViewForMain()->setZoomScale(2, false);
    main->scrollViewForMain()->setContentOffset({ 0, 0 });
    session.host().advance(1);
    std::shared_ptr<UIButton> near;
    for (auto& candidate : pins)
        if ((spot = bareSpotBeside(session, *candidate, 30))) {
            near = candidate;
            break;
        }
    ASSERT_TRUE(spot);
    window = session.windowPoint(*main->mainViewInScrollView(), *spot);
    main->selectPin(near.get());
    session.host().advance(1);
    ASSERT_TRUE(bubbleOpen());
    withoutInfoButton();
    session.host().tap(window);
    session.host().advance(0.1);
    session.host().tap(window);
    session.host().advance(1);
    EXPECT_EQ(main->scrollViewForMain()->zoomScale(), 2);
    EXPECT_TRUE(bubbleOpen());
}
