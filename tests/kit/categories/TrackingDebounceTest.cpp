/*
 * Checks the gate that refuses a touch too soon after the last accepted one, whichever control
 * either touch falls on. The fixture plays touches at chosen times on the host's clock, and
 * Recorder notes which button reported a touch down and when. The gate and its time stamp are
 * process-wide, so SetUp sets both and TearDown removes the gate.
 */
#include "kit/categories/UIControlAdditional.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/foundation/NSRunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIWindow.h"

namespace {

class Recorder : public NSObject {
public:
    void touchDown(UIButton* sender) { downs.push_back({ sender ? sender->tag() : -1, NSRunLoop::mainRunLoop().now() }); }
    struct Down {
        long tag;
        double time;
    };
    std::vector<Down> downs;
};

// Two buttons on the headless screen with the debounce installed, as the
// application does at launch; the process-wide stamp starts at 0.
class TrackingDebounce : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A stamp left by an earlier test could otherwise refuse the first touch here.
        setLastTrackingBeginTime(0);
        installDebouncedTracking();
        recorder_ = alloc_init<Recorder>();
        for (long tag : { 1, 2 }) {
            auto button = UIButton::buttonWithType(UIButtonTypeCustom);
            button->setFrame(CGRectMake(20 + (tag - 1) * 150, 100, 100, 44));
            button->setTag(tag);
            button->addTarget(recorder_, &Recorder::touchDown, UIControlEventTouchDown);
            host_.window().addSubview(button);
        }
        start_ = host_.now();
    }
    void TearDown() override { UIControl::setBeginTrackingGate(nullptr); }

    // A touch on a button at `time` seconds after the start, lifted 0.05 s later.
    void touchAt(double time, long tag)
    {
        // Advances by what is left until the wanted moment. Times must rise by at least the 0.05 s
        // for which the previous touch was held, or the step would be negative.
        host_.advance(start_ + time - host_.now());
        // The x values are the button centres: 20 + 50 = 70 and 170 + 50 = 220.
        host_.touchDown(CGPointMake(tag == 1 ? 70 : 220, 120));
        host_.advance(0.05);
        host_.touchUp();
    }

    std::vector<double> acceptedTimes() const
    {
        std::vector<double> times;
        for (const auto& down : recorder_->downs)
            times.push_back(std::round((down.time - start_) * 100) / 100);
        return times;
    }

    HeadlessHost host_;
    std::shared_ptr<Recorder> recorder_;
    double start_ { 0 };
};

}

TEST_F(TrackingDebounce, TouchesThreeTenthsApartOnOneButton)
{
    // The touch at 0.3 is refused and the one at 0.6 is measured against 0.0, so it passes. If
    // refused touches moved the stamp, each gap would be 0.3 and only the first would be heard.
    for (double time : { 0.0, 0.3, 0.6, 0.9, 1.2 })
        touchAt(time, 1);
    // The first touch after launch is accepted; a refused touch does not move the stamp.
    EXPECT_EQ(acceptedTimes(), (std::vector<double> { 0.0, 0.6, 1.2 }));
}

TEST_F(TrackingDebounce, OneStampBlocksEveryControl)
{
    struct Case {
        const char* name;
        double gap;
        bool accepted;
    };
    const Case cases[] = {
        { "0.4 s later", 0.4, false },
        { "exactly 0.5 s later", 0.5, false },
        { "0.51 s later", 0.51, true },
    };
    double time = 0;
    for (const Case& c : cases) {
        recorder_->downs.clear();
        touchAt(time, 1);
        touchAt(time + c.gap, 2);
        ASSERT_FALSE(recorder_->downs.empty()) << c.name;
        EXPECT_EQ(recorder_->downs.back().tag, c.accepted ? 2 : 1) << c.name;
        // Starts the next case well beyond the half second, so its first touch is accepted.
        time += 2;
    }
}

TEST_F(TrackingDebounce, RefusedTouchLeavesTheButtonUnhighlighted)
{
    touchAt(0, 1);
    host_.advance(0.1);
    host_.touchDown(CGPointMake(220, 120));
    auto* second = dynamic_cast<UIButton*>(host_.window().viewWithTag(2));
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isHighlighted());
    EXPECT_FALSE(second->isTracking());
    host_.touchUp();
}

TEST_F(TrackingDebounce, AStampAheadOfTheClockDoesNotLockTheControls)
{
    // The elapsed time comes out negative, about -3600 s, and must not be taken for a short gap.
    setLastTrackingBeginTime(host_.now() + 3600);
    touchAt(0, 1);
    EXPECT_EQ(acceptedTimes(), (std::vector<double> { 0.0 }));
}
