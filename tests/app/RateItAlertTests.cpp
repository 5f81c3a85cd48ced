// The rating prompt on the virtual clock: every 15th activation asks for a
// review 5 s later, unless the user has rated or the application resigns.

#include "support/TemporaryAppHome.h"
#include "support/VirtualClockTest.h"

#include "app/RateItAlert.h"
#include "platform/services/SKStoreReviewController.h"
#include "platform/foundation/NSUserDefaults.h"

namespace {

// The prompt and the defaults are shared by the tests, so both ends of a test reset the stored
// count; the temporary home, a member, exists before SetUp and outlives TearDown.
class RateItAlertTest : public VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        NSUserDefaults::resetStandardUserDefaults();
    }
    void TearDown() override
    {
        // The shared prompt outlives the test: a timer left running would carry over to the next
        // one.
        RateItAlert::sharedInstance()->deactivateTimer();
        NSUserDefaults::resetStandardUserDefaults();
        VirtualClockTest::TearDown();
    }

    TemporaryAppHome home;
};

}

TEST_F(RateItAlertTest, TheFifteenthActivationAsksFiveSecondsLater)
{
    auto prompt = RateItAlert::sharedInstance();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The request count is not reset between tests, so only the difference is checked.
    int before = prompt->reviewRequests();
    for (int activation = 1; activation <= 14; ++activation) {
        prompt->activateTimer();
        EXPECT_EQ(defaults.integerForKey("LaunchesCount"), activation);
    }
    advance(10);
    EXPECT_EQ(prompt->reviewRequests(), before);

    // The fifteenth activation sets the count back to 0 at once, not when the prompt appears. The
    // checks at 4.9 s and 5.1 s enclose the 5 s delay.
    prompt->activateTimer();
    EXPECT_EQ(defaults.integerForKey("LaunchesCount"), 0);
    advance(4.9);
    EXPECT_EQ(prompt->reviewRequests(), before);
    const int storeBefore = SKStoreReviewController::requestCount();
    advance(0.2);
    EXPECT_EQ(prompt->reviewRequests(), before + 1);
    EXPECT_EQ(SKStoreReviewController::requestCount(), storeBefore + 1) << "the platform's review request was asked";
}

TEST_F(RateItAlertTest, ResigningWithinTheFiveSecondsCancelsThePrompt)
{
    auto prompt = RateItAlert::sharedInstance();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // With 14 stored, the next activation is the fifteenth.
    defaults.setInteger(14, "LaunchesCount");
    int before = prompt->reviewRequests();
    prompt->activateTimer();
    advance(3);
    prompt->deactivateTimer();
    advance(5);
    EXPECT_EQ(prompt->reviewRequests(), before);
}

TEST_F(RateItAlertTest, ARatedApplicationIsNeverAskedAndKeepsItsCount)
{
    auto prompt = RateItAlert::sharedInstance();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    defaults.setBool(true, "AppRated");
    defaults.setInteger(14, "LaunchesCount");
    int before = prompt->reviewRequests();
    // Starting from 14, the first of these would be the fifteenth if it were counted; the count
    // staying at 14 shows that a rated application leaves it alone.
    for (int activation = 0; activation < 20; ++activation)
        prompt->activateTimer();
    advance(10);
    EXPECT_EQ(prompt->reviewRequests(), before);
    EXPECT_EQ(defaults.integerForKey("LaunchesCount"), 14);
}
