/*
 * Takes an operation to finished on the calling thread, skipping main() when it was cancelled
 * first, and wraps plain blocks as operations.
 */
#include "platform/foundation/NSOperation.h"

void NSOperation::start()
{
    if (finished_ || executing_)
        return;
    if (!cancelled_) {
        executing_ = true;
        main();
        executing_ = false;
    }
    finished_ = true;
}

std::shared_ptr<NSBlockOperation> NSBlockOperation::blockOperationWithBlock(std::function<void()> block)
{
    auto operation = alloc_init<NSBlockOperation>();
    operation->block_ = std::move(block);
    return operation;
}
