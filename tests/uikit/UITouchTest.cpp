/*
 * Sends finger events through a headless host to a view that records what its touch handlers
 * receive, then checks places, phases, times and tap counts. The host's calls take window
 * coordinates and a finger number, 0 if none is given, and time passes when a test advances the
 * host's clock. Tests read the records by position, so the order of the calls decides which record
 * is which.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Records what each touch handler of a view is given: one touch's
// place, previous place, tap count, phase and time, and how many touches the
// set and the event hold.
struct Recorder : UIView {
    // Holds plain copies taken during the call, so later changes to the touch do not alter an
    // earlier record.
    struct Seen {
        std::string handler;
        CGPoint location, previous;
        unsigned tapCount;
        UITouchPhase phase;
        double timestamp;
        size_t touches, allTouches;
    };
    void record(const char* handler, const UITouchSet& touches, UIEvent* event)
    {
        UITouch* touch = touches.anyObject();
        seen.push_back({ handler, touch->locationInView(this), touch->previousLocationInView(this), touch->tapCount(), touch->phase(),
            touch->timestamp(), touches.count(), event->allTouches().count() });
    }
    void touchesBegan(const UITouchSet& t, UIEvent* e) override { record("began", t, e); }
    void touchesMoved(const UITouchSet& t, UIEvent* e) override { record("moved", t, e); }
    void touchesEnded(const UITouchSet& t, UIEvent* e) override { record("ended", t, e); }
    void touchesCancelled(const UITouchSet& t, UIEvent* e) override { record("cancelled", t, e); }
    std::vector<Seen> seen;
};

TEST(UITouchTest, LocationsPhasesTimesAndTapCounts)
{
    HeadlessHost host;
    auto view = alloc_init<Recorder>(&UIView::initWithFrame, CGRectMake(20, 40, 200, 200));
    // In UIKit a view receives just one finger at a time unless this is on, and both tests use a
    // second one.
    view->setMultipleTouchEnabled(true);
    host.window().addSubview(view);
    double start = host.now();
    host.touchDown(CGPointMake(50, 60));
    host.advance(0.1);
    host.touchMove(CGPointMake(70, 65));
    host.touchDown(CGPointMake(150, 150), 1);
    host.touchCancel(1);
    host.touchUp();
    host.advance(0.1);
    host.tap(CGPointMake(72, 66));

    // In order: began, moved, began and cancelled for finger 1, ended for finger 0, then began and
    // ended for the tap.
    ASSERT_EQ(view->seen.size(), 7u);
    auto& moved = view->seen[1];
    EXPECT_EQ(moved.handler, "moved");
    // The view's origin (20, 40) is taken off the window point: (70, 65) becomes (50, 25), and the
    // earlier (50, 60) becomes (30, 20).
    EXPECT_EQ(moved.location, CGPointMake(50, 25));
    EXPECT_EQ(moved.previous, CGPointMake(30, 20));
    EXPECT_EQ(moved.phase, UITouchPhaseMoved);
    EXPECT_DOUBLE_EQ(moved.timestamp, start + 0.1);
    auto& second = view->seen[2];
    EXPECT_EQ(second.handler, "began");
    EXPECT_EQ(second.touches, 1u);
    EXPECT_EQ(second.allTouches, 2u) << "the event holds every finger on the screen";
    EXPECT_EQ(view->seen[3].handler, "cancelled");
    EXPECT_EQ(view->seen[4].handler, "ended");
    EXPECT_EQ(view->seen[4].phase, UITouchPhaseEnded);
    EXPECT_EQ(view->seen[5].tapCount, 2u) << "a quick second tap nearby counts on";
}

// Each finger of a two-finger double tap counts on from its own first tap,
// whichever finger lifted last; a lone tap far from both starts afresh.
TEST(UITouchTest, TwoFingerDoubleTapCountsTwoOnBothFingers)
{
    HeadlessHost host;
    auto view = alloc_init<Recorder>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
    view->setMultipleTouchEnabled(true);
    host.window().addSubview(view);
    CGPoint left = CGPointMake(100, 200), right = CGPointMake(220, 200);
    for (int tap = 0; tap < 2; ++tap) {
        host.touchDown(left, 0);
        host.touchDown(right, 1);
        host.advance(0.05);
        // The right finger lifts first but the left one lands first in the next round, so matching
        // a new touch with the latest lift would pair the wrong fingers.
        host.touchUp(1);
        host.touchUp(0);
        host.advance(0.1);
    }
    std::vector<unsigned> began;
    for (auto& seen : view->seen)
        if (seen.handler == "began")
            began.push_back(seen.tapCount);
    // The order is left, right, left, right, so both fingers reach 2 in the second round.
    EXPECT_EQ(began, (std::vector<unsigned> { 1, 1, 2, 2 }));

    host.tap(CGPointMake(160, 400));
    EXPECT_EQ(view->seen.back().tapCount, 1u);
}

} // namespace
