#pragma once

#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSOperation.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Runs operations on worker threads in the order they were added, at most
// maxConcurrentOperationCount at a time (1 makes a serial queue). Operations
// are retained until they have finished. Destroying the queue cancels what
// has not started and waits for what is running.
class NSOperationQueue : public NSObject {
public:
    static constexpr int NSOperationQueueDefaultMaxConcurrentOperationCount = -1;

    ~NSOperationQueue() override;

    void addOperation(std::shared_ptr<NSOperation> operation);
    void addOperationWithBlock(std::function<void()> block);

    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    // Cancels every operation: queued ones never run, running ones see isCancelled().
    void cancelAllOperations();
    void waitUntilAllOperationsAreFinished();
    // Queued and running operations.
    size_t operationCount() const;
    std::vector<std::shared_ptr<NSOperation>> operations() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::shared_ptr<NSOperation>> waiting;
        std::vector<std::shared_ptr<NSOperation>> running;
        // One per operation added and not yet finished (they are alike).
        std::vector<BackgroundWork> counted;
        int maxConcurrent { NSOperationQueueDefaultMaxConcurrentOperationCount };
        int workers { 0 };
    };
    static void work(const std::shared_ptr<State>& state);
    // An operation has finished (or was dropped without running); under the lock.
    static BackgroundWork takeCounted(State& state);
    static int limit(const State& state);
    void startWorkersLocked();

    std::shared_ptr<State> state_ { std::make_shared<State>() };
};
