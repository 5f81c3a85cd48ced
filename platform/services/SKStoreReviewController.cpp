/*
 * Counts review requests in one process-wide atomic number, so calls from several threads are not
 * lost.
 */
#include "platform/services/SKStoreReviewController.h"

#include <atomic>

namespace {
std::atomic<int> requests { 0 };
}

void SKStoreReviewController::requestReview()
{
    ++requests;
}

int SKStoreReviewController::requestCount()
{
    return requests;
}

void SKStoreReviewController::resetRequestCount()
{
    requests = 0;
}
