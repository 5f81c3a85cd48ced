/*
 * Checks that a started Reachability monitor reports changes of network status as notifications on
 * the main thread. A test status replaces the real network reading, and stepping the virtual clock
 * lets the monitor's background work deliver its posts to a Gate, which records them. Each report
 * is awaited before the next status is set, as the counts in the test build on one another.
 */
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Reachability.h"

#include "support/VirtualClockSteps.h"
#include "support/VirtualClockTest.h"

namespace {

class Gate : public NSObject {
public:
    void checkNetworkStatus(const NSNotification& notification)
    {
        // The status is read from the monitor that posted, not from the notification itself; -1
        // marks an object that is not a Reachability.
        auto monitor = std::dynamic_pointer_cast<Reachability>(notification.object);
        seen_.push_back(monitor ? monitor->currentReachabilityStatus() : -1);
        onMain_ = NSRunLoop::isMainThread();
    }
    std::vector<int> seen_;
    bool onMain_ { false };
};

class ReachabilityTest : public VirtualClockTest {
protected:
    void TearDown() override
    {
        // The test status is set through a static call and outlives the monitor, so it is cleared
        // here or it would override the readings of later tests.
        NSNotificationCenter::defaultCenter().removeObserver(gate_.get());
        Reachability::setStatusForTesting(std::nullopt);
        VirtualClockTest::TearDown();
    }
    std::shared_ptr<Gate> gate_ = alloc_init<Gate>();
};

// The first reading and the one a new test status asks for count as
// background work until posted: one step of the virtual clock, with the
// threads caught up, brings each report, however slow the worker.
TEST_F(ReachabilityTest, TestStatusIsPostedOnTheMainThreadWhenItChanges)
{
    constexpr double oneStep = 0.05;
    NSNotificationCenter::defaultCenter().addObserver(gate_, &Gate::checkNetworkStatus, kReachabilityChangedNotification);
    // Set before the monitor exists, so that its first reading does not depend on the machine's
    // network.
    Reachability::setStatusForTesting(NotReachable);
    auto internet = Reachability::reachabilityForInternetConnection();
    ASSERT_TRUE(internet->startNotifier());
    ASSERT_TRUE(stepVirtualClockUntil([&] { return gate_->seen_.size() == 1; }, oneStep)) << "the first reading is posted";
    EXPECT_EQ(gate_->seen_[0], NotReachable);
    EXPECT_TRUE(gate_->onMain_);

    Reachability::setStatusForTesting(ReachableViaWWAN);
    ASSERT_TRUE(stepVirtualClockUntil([&] { return gate_->seen_.size() == 2; }, oneStep));
    EXPECT_EQ(gate_->seen_[1], ReachableViaWWAN);
    EXPECT_EQ(internet->currentReachabilityStatus(), ReachableViaWWAN);

    internet->stopNotifier();
    Reachability::setStatusForTesting(ReachableViaWiFi);
    loop().runUntilIdle();
    EXPECT_EQ(gate_->seen_.size(), 2u) << "a stopped monitor posts nothing";
}

TEST_F(ReachabilityTest, LoopbackHostIsReachableWithoutANetwork)
{
    EXPECT_EQ(Reachability::reachabilityWithHostName("127.0.0.1")->currentReachabilityStatus(), ReachableViaWiFi);
    EXPECT_EQ(Reachability::reachabilityWithHostName("")->currentReachabilityStatus(), NotReachable);
    // A monitor dropped while started stops its worker.
    auto monitor = Reachability::reachabilityWithHostName("localhost");
    monitor->startNotifier();
    monitor.reset();
}

} // namespace
