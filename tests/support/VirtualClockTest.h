#pragma once

#include "platform/foundation/NSRunLoop.h"

#include <gtest/gtest.h>

// A test on the virtual clock: the main run loop starts empty at
// VirtualClock::defaultStartTime, and whatever is left pending is dropped at
// the end so no work leaks into the next test.
class VirtualClockTest : public ::testing::Test {
protected:
    void SetUp() override { clock_ = &loop().useVirtualClock(); }
    void TearDown() override { loop().discardAll(); }

    NSRunLoop& loop() { return NSRunLoop::mainRunLoop(); }
    VirtualClock& clock() { return *clock_; }
    double now() { return loop().now(); }
    void advance(double seconds) { clock_->advance(seconds); }

private:
    VirtualClock* clock_ { nullptr };
};
