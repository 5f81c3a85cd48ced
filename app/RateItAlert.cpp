/*
 * Counts activations in the user defaults and, once enough have gathered, schedules a review
 * request that deactivateTimer can still call off.
 */
#include "app/RateItAlert.h"

#include "platform/foundation/NSUserDefaults.h"
#include "platform/services/SKStoreReviewController.h"

#include <mutex>

namespace {

constexpr long kLaunchesBeforePrompt = 14;
constexpr double kPromptDelay = 5;

}

std::shared_ptr<RateItAlert> RateItAlert::sharedInstance()
{
    static std::once_flag once;
    static std::shared_ptr<RateItAlert> instance;
    std::call_once(once, [] { instance = alloc_init<RateItAlert>(); });
    return instance;
}

void RateItAlert::activateTimer()
{
    deactivateTimer();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (defaults.boolForKey("AppRated"))
        return;
    long count = defaults.integerForKey("LaunchesCount");
    // The first 14 activations store 1 to 14; the next reads 14, schedules the prompt and stores
    // 0. The count restarts on scheduling, not on showing, so a prompt cancelled within its delay
    // waits for a full new round.
    if (count < kLaunchesBeforePrompt) {
        defaults.setInteger(count + 1, "LaunchesCount");
    } else {
        performSelector(&RateItAlert::showAlert, kPromptDelay);
        defaults.setInteger(0, "LaunchesCount");
    }
    defaults.synchronize();
}

void RateItAlert::deactivateTimer()
{
    cancelPreviousPerformRequestsWithTarget(this, &RateItAlert::showAlert);
}

void RateItAlert::showAlert()
{
    ++m_reviewRequests;
    SKStoreReviewController::requestReview();
}
