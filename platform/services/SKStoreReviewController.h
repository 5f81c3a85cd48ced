#pragma once

// The store's rating prompt. There is no store here: a request is counted
// (tests read the count) and nothing is shown.
class SKStoreReviewController {
public:
    static void requestReview();
    static int requestCount();
    static void resetRequestCount();
};
