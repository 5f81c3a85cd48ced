#pragma once

#include "platform/foundation/NSObject.h"

#include <atomic>
#include <functional>
#include <memory>

// A piece of work for an NSOperationQueue: subclasses override main() and
// look at isCancelled() while they run. An operation cancelled before it
// starts never runs main().
class NSOperation : public NSObject {
public:
    virtual void main() { }
    virtual void cancel() { cancelled_ = true; }

    bool isCancelled() const { return cancelled_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }
    // Accepted and ignored, like thread priorities.
    void setThreadPriority(double) { }
    void setQueuePriority(int) { }

    // Runs the operation on the calling thread (what the queue does).
    void start();

private:
    std::atomic<bool> cancelled_ { false };
    std::atomic<bool> executing_ { false };
    std::atomic<bool> finished_ { false };
};

class NSBlockOperation : public NSOperation {
public:
    static std::shared_ptr<NSBlockOperation> blockOperationWithBlock(std::function<void()> block);
    void main() override
    {
        if (block_)
            block_();
    }

private:
    std::function<void()> block_;
};
