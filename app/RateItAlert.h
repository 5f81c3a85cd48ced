#pragma once

#include "platform/foundation/NSObject.h"

#include <memory>

// The rating prompt: asks for a review on every 15th activation, 5 s after it,
// unless the user has rated.
class RateItAlert : public NSObject {
public:
    static std::shared_ptr<RateItAlert> sharedInstance();
    void activateTimer();
    void deactivateTimer();
    void showAlert();

    int reviewRequests() const { return m_reviewRequests; }

private:
    int m_reviewRequests { 0 };
};
