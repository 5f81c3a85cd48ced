/*
 * Feeds queued operations to detached worker threads that share one State with the queue. Adding
 * an operation or changing the limit may start workers; each takes operations from the front of
 * waiting until none is left or the limit is reached, then counts itself out. The State's mutex
 * guards the lists and counts, and is released while an operation runs.
 */
#include "platform/foundation/NSOperationQueue.h"

#include <algorithm>
#include <thread>

namespace {
// What "as many as the system likes" means here.
constexpr int kDefaultConcurrency = 4;
// Set by work() to the State its thread serves, so the destructor can tell that it runs on one of
// its own workers.
thread_local const void* t_workerOf = nullptr;
}

NSOperationQueue::~NSOperationQueue()
{
    cancelAllOperations();
    // A worker that drops the last reference to its own queue cannot wait for itself.
    if (t_workerOf == state_.get())
        return;
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->workers == 0; });
}

int NSOperationQueue::limit(const State& state)
{
    return state.maxConcurrent > 0 ? state.maxConcurrent : kDefaultConcurrency;
}

void NSOperationQueue::addOperation(std::shared_ptr<NSOperation> operation)
{
    if (!operation)
        return;
    std::lock_guard lock(state_->mutex);
    state_->waiting.push_back(std::move(operation));
    state_->counted.emplace_back();
    startWorkersLocked();
}

void NSOperationQueue::addOperationWithBlock(std::function<void()> block)
{
    addOperation(NSBlockOperation::blockOperationWithBlock(std::move(block)));
}

void NSOperationQueue::setMaxConcurrentOperationCount(int count)
{
    std::lock_guard lock(state_->mutex);
    state_->maxConcurrent = count;
    startWorkersLocked();
}

int NSOperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

void NSOperationQueue::startWorkersLocked()
{
    while (state_->workers < limit(*state_) && state_->workers < static_cast<int>(state_->waiting.size())) {
        ++state_->workers;
        // The thread holds the State, not the queue, so the mutex and lists stay valid for a
        // worker that outlives the queue.
        std::thread([state = state_] { work(state); }).detach();
    }
}

void NSOperationQueue::work(const std::shared_ptr<State>& state)
{
    t_workerOf = state.get();
    std::unique_lock lock(state->mutex);
    for (;;) {
        // Running operations are counted again each round, so a lowered limit takes effect here.
        // Going from 4 to 1 with three running, the first to finish sees 2 and leaves, the second
        // sees 1 and leaves, the last sees 0 and carries on.
        if (state->waiting.empty() || static_cast<int>(state->running.size()) >= limit(*state))
            break;
        auto operation = std::move(state->waiting.front());
        state->waiting.pop_front();
        state->running.push_back(operation);
        lock.unlock();
        operation->start();
        lock.lock();
        std::erase(state->running, operation);
        auto finished = takeCounted(*state);
        lock.unlock();
        operation.reset(); // released outside the lock: its destructor may use the queue
        finished.end();
        lock.lock();
        state->changed.notify_all();
    }
    --state->workers;
    state->changed.notify_all();
}

BackgroundWork NSOperationQueue::takeCounted(State& state)
{
    // Each addition pushes one entry and is matched by one call here, so the vector is not empty
    // at this point.
    BackgroundWork work = std::move(state.counted.back());
    state.counted.pop_back();
    return work;
}

void NSOperationQueue::cancelAllOperations()
{
    std::deque<std::shared_ptr<NSOperation>> dropped;
    std::vector<std::shared_ptr<NSOperation>> running;
    std::vector<BackgroundWork> droppedWork; // ended once the dropped operations have finished
    {
        std::lock_guard lock(state_->mutex);
        dropped.swap(state_->waiting);
        for (size_t i = 0; i < dropped.size(); ++i)
            droppedWork.push_back(takeCounted(*state_));
        running = state_->running;
        state_->changed.notify_all();
    }
    // Done after unlocking, because cancel() is virtual and an override may call the queue, whose
    // mutex is not recursive.
    for (auto& operation : dropped) {
        operation->cancel();
        operation->start(); // a cancelled operation finishes without running
    }
    for (auto& operation : running)
        operation->cancel();
}

void NSOperationQueue::waitUntilAllOperationsAreFinished()
{
    // Must not be called from an operation of this queue: that operation stays in running until it
    // returns, so the wait would not end.
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->waiting.empty() && state_->running.empty(); });
}

size_t NSOperationQueue::operationCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->waiting.size() + state_->running.size();
}

std::vector<std::shared_ptr<NSOperation>> NSOperationQueue::operations() const
{
    std::lock_guard lock(state_->mutex);
    std::vector<std::shared_ptr<NSOperation>> all(state_->running.begin(), state_->running.end());
    all.insert(all.end(), state_->waiting.begin(), state_->waiting.end());
    return all;
}
