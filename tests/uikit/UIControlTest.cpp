/*
 * Drives controls with simulated touches and checks which events they send, in what order, and how
 * highlight and tracking change. An EventLog registers a separate action for each event it listens
 * to, and each action appends that event's name, so a test compares a plain list of strings. The
 * fixture wires one log to a control spanning x 100 to 200 and y 100 to 150, and a parameterised
 * test runs whole touch paths over it. Other tests cover repeated taps, disabled controls,
 * released targets, a gate that can refuse a touch, and a slider. That gate is shared by all
 * controls, so it must be removed when its test ends.
 */
#include "platform/foundation/NSRunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Matches one event at a time: a mask that combines several events equals none of the cases and
// comes out as "?".
const char* eventName(unsigned event)
{
    switch (event) {
    case UIControlEventTouchDown: return "Down";
    case UIControlEventTouchDownRepeat: return "DownRepeat";
    case UIControlEventTouchDragInside: return "DragInside";
    case UIControlEventTouchDragOutside: return "DragOutside";
    case UIControlEventTouchDragEnter: return "DragEnter";
    case UIControlEventTouchDragExit: return "DragExit";
    case UIControlEventTouchUpInside: return "UpInside";
    case UIControlEventTouchUpOutside: return "UpOutside";
    case UIControlEventTouchCancel: return "Cancel";
    case UIControlEventValueChanged: return "ValueChanged";
    }
    return "?";
}

// One action per control event, each logging its name.
class EventLog : public NSObject {
public:
    // The event is a template argument because the action gets no word of which event fired. Each
    // instantiation is a different member function with its name built in.
    template<unsigned Event>
    void on() { log.push_back(eventName(Event)); }

    // The fold over the comma operator expands to one addTarget call per event, made from left to
    // right in the order the events are listed.
    template<unsigned... Events>
    void listenTo(UIControl& control)
    {
        (control.addTarget(self<EventLog>(), &EventLog::on<Events>, Events), ...);
    }
    void listenToAll(UIControl& control)
    {
        listenTo<UIControlEventTouchDown, UIControlEventTouchDownRepeat, UIControlEventTouchDragInside, UIControlEventTouchDragOutside,
            UIControlEventTouchDragEnter, UIControlEventTouchDragExit, UIControlEventTouchUpInside, UIControlEventTouchUpOutside,
            UIControlEventTouchCancel, UIControlEventValueChanged>(control);
    }

    std::vector<std::string> log;
};

class UIControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        control = alloc_init<UIControl>(&UIControl::initWithFrame, CGRectMake(100, 100, 100, 50));
        host.window().addSubview(control);
        events = alloc_init<EventLog>();
        // Listening to everything means an unexpected event shows up in the log too, not only a
        // missing one.
        events->listenToAll(*control);
    }

    HeadlessHost host;
    std::shared_ptr<UIControl> control;
    std::shared_ptr<EventLog> events;
};

// One row of the table: the touch starts at the control's centre, visits the moves in order, then
// is cancelled or lifted. The name also becomes the test's suffix, so it must be unique and made
// of letters, digits or underscores.
struct TouchPath {
    const char* name;
    std::vector<CGPoint> moves;
    bool cancel;
    std::vector<std::string> expected;
};

class UIControlEventTable : public UIControlTest, public ::testing::WithParamInterface<TouchPath> { };

// A move that crosses the boundary reports only the crossing. In "LeavesAndReturns", y 300 is 150
// points below the control and gives DragExit alone, and the way back gives DragEnter alone. In
// "EndsWithinTheDragBoundary", y 210 is only 60 points below, so it still counts as inside.
TEST_P(UIControlEventTable, SendsThePhonesEvents)
{
    auto& path = GetParam();
    host.touchDown(CGPointMake(150, 125));
    EXPECT_TRUE(control->isHighlighted());
    for (auto point : path.moves)
        host.touchMove(point);
    if (path.cancel)
        host.touchCancel();
    else
        host.touchUp();
    EXPECT_EQ(events->log, path.expected);
    // However the touch ended, inside, outside or cancelled, the control must be back at rest.
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(control->isTracking());
}

// The control spans y 100..150; a finger counts as inside up to 70 points beyond.
INSTANTIATE_TEST_SUITE_P(Paths, UIControlEventTable,
    ::testing::Values(
        TouchPath { "StaysInside", { { 160, 125 } }, false, { "Down", "DragInside", "UpInside" } },
        TouchPath { "EndsWithinTheDragBoundary", { { 150, 210 } }, false, { "Down", "DragInside", "UpInside" } },
        TouchPath { "LeavesAndReturns", { { 150, 300 }, { 150, 125 } }, false, { "Down", "DragExit", "DragEnter", "UpInside" } },
        TouchPath { "EndsOutside", { { 150, 300 }, { 150, 310 } }, false, { "Down", "DragExit", "DragOutside", "UpOutside" } },
        TouchPath { "IsCancelled", { { 160, 125 } }, true, { "Down", "DragInside", "Cancel" } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIControlTest, HighlightFollowsTheFingerInAndOut)
{
    host.touchDown(CGPointMake(150, 125));
    host.touchMove(CGPointMake(150, 300));
    EXPECT_FALSE(control->isHighlighted());
    host.touchMove(CGPointMake(150, 140));
    EXPECT_TRUE(control->isHighlighted());
    host.touchUp();
}

TEST_F(UIControlTest, SecondQuickTapIsADownRepeat)
{
    host.tap(CGPointMake(150, 125));
    host.advance(0.1);
    host.tap(CGPointMake(152, 126));
    // The second tap sends both Down and DownRepeat, in that order, so a listener for Down alone
    // still hears every tap.
    EXPECT_EQ(events->log, (std::vector<std::string> { "Down", "UpInside", "Down", "DownRepeat", "UpInside" }));
}

TEST_F(UIControlTest, DisabledControlSendsNothing)
{
    control->setEnabled(false);
    host.tap(CGPointMake(150, 125));
    EXPECT_TRUE(events->log.empty());
}

TEST_F(UIControlTest, RemovedTargetHearsNothingAndAGoneTargetIsSkipped)
{
    // Removes the target for one event only; its other registrations stay, which is why UpInside
    // is still logged.
    control->removeTarget(events.get(), UIControlEventTouchDown);
    host.tap(CGPointMake(150, 125));
    EXPECT_EQ(events->log, std::vector<std::string> { "UpInside" });
    // Drops the test's reference. The control must not keep its targets alive, or the count below
    // would not be zero.
    events.reset();
    host.advance(1);
    host.tap(CGPointMake(150, 125));
    EXPECT_EQ(control->allTargets().size(), 0u);
}

TEST_F(UIControlTest, SendActionsForControlEventsReachesTheTargets)
{
    control->sendActionsForControlEvents(UIControlEventValueChanged | UIControlEventTouchUpInside);
    // A mask reaches the action of each event in it. The log order does not follow the order in
    // which the mask was written.
    EXPECT_EQ(events->log, (std::vector<std::string> { "UpInside", "ValueChanged" }));
}

// The kit's debounce, installed as the app does at launch: a touch that
// begins 0.5 s or less after the last accepted one is refused.
class DebounceGate {
public:
    DebounceGate()
    {
        // The callback holds a pointer to this object, so the object must stay in place while
        // installed, and the destructor has to clear the gate before that pointer dangles.
        UIControl::setBeginTrackingGate([this](UIControl&, UITouch*, UIEvent*) {
            double now = NSRunLoop::mainRunLoop().now();
            // A refused touch leaves last_ alone, so refusals do not lengthen the wait. With a
            // touch accepted at 0 and one refused at 0.35, a touch at 0.75 passes; had the refusal
            // been recorded, only 0.4 would have gone by.
            if (now - last_ <= 0.5)
                return false;
            last_ = now;
            return true;
        });
    }
    ~DebounceGate() { UIControl::setBeginTrackingGate(nullptr); }

private:
    // Run loop time of the last accepted touch, whichever control it was on.
    double last_ { 0 };
};

TEST_F(UIControlTest, RefusedBeginMeansNoTrackingNoEventsNoHighlight)
{
    DebounceGate gate;
    auto second = alloc_init<UIControl>(&UIControl::initWithFrame, CGRectMake(100, 300, 100, 50));
    host.window().addSubview(second);
    auto secondEvents = alloc_init<EventLog>();
    secondEvents->listenToAll(*second);

    host.tap(CGPointMake(150, 125)); // accepted at t = 0.05 after down
    host.advance(0.3);
    host.touchDown(CGPointMake(150, 325)); // 0.35 s later, on another control: refused
    EXPECT_FALSE(second->isHighlighted());
    EXPECT_FALSE(second->isTracking());
    // The rest of a refused touch is still played, to show that moving and lifting do not start
    // events late.
    host.touchMove(CGPointMake(150, 330));
    host.touchUp();
    EXPECT_TRUE(secondEvents->log.empty());

    host.advance(0.4);
    host.tap(CGPointMake(150, 325)); // 0.75 s after the accepted one
    EXPECT_EQ(secondEvents->log, (std::vector<std::string> { "Down", "UpInside" }));
    EXPECT_EQ(events->log, (std::vector<std::string> { "Down", "UpInside" }));
}

TEST(UISliderTracking, OnlyTheThumbDragsAndNonContinuousReportsOnLift)
{
    HeadlessHost host;
    auto slider = alloc_init<UISlider>(&UISlider::initWithFrame, CGRectMake(20, 100, 200, 31));
    host.window().addSubview(slider);
    // With continuous reporting off, the value still follows the thumb, but the event waits for
    // the lift.
    slider->setContinuous(false);
    auto events = alloc_init<EventLog>();
    events->listenTo<UIControlEventValueChanged>(*slider);

    // A touch on the track away from the thumb does nothing.
    host.drag(CGPointMake(180, 115), CGPointMake(200, 115));
    EXPECT_EQ(slider->value(), 0);
    EXPECT_TRUE(events->log.empty());

    // Relies on the thumb being the slider's last subview. Its frame is in the slider's
    // coordinates, while touches are given in the window's.
    CGRect thumb = slider->convertRectToView(slider->subviews().back()->frame(), nullptr);
    CGPoint grab = CGPointMake(CGRectGetMidX(thumb), CGRectGetMidY(thumb));
    // Half the range for 86 points means the thumb's centre travels about 172 of the 200 points of
    // width.
    host.drag(grab, CGPointMake(grab.x + 86, grab.y));
    EXPECT_NEAR(slider->value(), 0.5, 0.01);
    EXPECT_EQ(events->log, std::vector<std::string> { "ValueChanged" });
}

} // namespace
