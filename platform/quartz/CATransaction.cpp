/*
 * Keeps a per-thread stack of explicit transactions above one implicit transaction, and resolves
 * settings by searching from the innermost outwards. Opening a transaction or writing a setting
 * first makes sure the implicit one exists, and on the main thread that also posts its commit to
 * the run loop. A completion block lives in a group shared with the animations it waits for. The
 * group posts the block once the transaction has committed and its count of running animations is
 * zero.
 */
#include "platform/quartz/CATransaction.h"

#include "platform/foundation/NSRunLoop.h"

#include <optional>

namespace {

// An empty optional means "not set here, ask the enclosing transaction", which differs from a
// stored false or null. An inner false therefore hides an outer true.
struct Frame {
    std::optional<bool> disableActions;
    std::optional<double> animationDuration;
    std::optional<CAMediaTimingFunctionRef> animationTimingFunction;
    std::shared_ptr<CATransactionGroup> group;
};

struct TransactionState {
    std::vector<Frame> explicitFrames;
    std::optional<Frame> implicitFrame;
    // Alive while the posted commit of the implicit transaction is pending; it
    // expires unrun when the run loop drops its work (a test switching clocks).
    std::weak_ptr<bool> pendingCommit;
    uint64_t transaction { 1 };
};

// Transactions belong to a thread, as on the phone.
thread_local TransactionState state;

// The touch is what makes dereferencing implicitFrame valid when no explicit transaction is open.
Frame& innermost()
{
    CATransaction::touch();
    return state.explicitFrames.empty() ? *state.implicitFrame : state.explicitFrames.back();
}

template<class T>
std::optional<T> lookUp(std::optional<T> Frame::*member)
{
    for (auto it = state.explicitFrames.rbegin(); it != state.explicitFrames.rend(); ++it)
        if ((*it).*member)
            return (*it).*member;
    if (state.implicitFrame && (*state.implicitFrame).*member)
        return (*state.implicitFrame).*member;
    return std::nullopt;
}

}

void CATransaction::touch()
{
    if (state.implicitFrame) {
        // Off the main thread nothing is posted, so the implicit transaction stays open until
        // flush is called on that thread.
        if (!NSRunLoop::isMainThread() || !state.pendingCommit.expired())
            return;
        // The posted commit was dropped, so the old transaction is committed here before a new one
        // opens.
        flush();
    }
    state.implicitFrame.emplace();
    if (NSRunLoop::isMainThread()) {
        // After this function returns, the posted closure holds the only strong reference, so the
        // token expires when the closure is destroyed, whether or not it ran.
        auto token = std::make_shared<bool>(true);
        state.pendingCommit = token;
        NSRunLoop::mainRunLoop().post([token] { CATransaction::flush(); });
    }
}

void CATransaction::begin()
{
    touch();
    state.explicitFrames.emplace_back();
}

void CATransaction::commit()
{
    if (state.explicitFrames.empty())
        return;
    Frame frame = std::move(state.explicitFrames.back());
    state.explicitFrames.pop_back();
    if (frame.group)
        frame.group->committed();
}

void CATransaction::flush()
{
    if (!state.implicitFrame)
        return;
    Frame frame = std::move(*state.implicitFrame);
    // Moving the frame out leaves the optional engaged, so it has to be reset for the next touch
    // to open a new transaction.
    state.implicitFrame.reset();
    ++state.transaction;
    if (frame.group)
        frame.group->committed();
}

bool CATransaction::disableActions() { return lookUp(&Frame::disableActions).value_or(false); }

void CATransaction::setDisableActions(bool disable) { innermost().disableActions = disable; }

double CATransaction::animationDuration() { return lookUp(&Frame::animationDuration).value_or(0.25); }

void CATransaction::setAnimationDuration(double duration) { innermost().animationDuration = duration; }

CAMediaTimingFunctionRef CATransaction::animationTimingFunction()
{
    return lookUp(&Frame::animationTimingFunction).value_or(nullptr);
}

void CATransaction::setAnimationTimingFunction(CAMediaTimingFunctionRef function)
{
    innermost().animationTimingFunction = std::move(function);
}

void CATransaction::setCompletionBlock(std::function<void()> completion)
{
    Frame& frame = innermost();
    // Replacing the block keeps the existing group and its running count. Groups are created only
    // here, so animations added before the first block is set are not counted.
    if (frame.group)
        frame.group->setCompletion(std::move(completion));
    else
        frame.group = std::make_shared<CATransactionGroup>(std::move(completion));
}

std::vector<std::shared_ptr<CATransactionGroup>> CATransaction::openGroups()
{
    std::vector<std::shared_ptr<CATransactionGroup>> groups;
    if (state.implicitFrame && state.implicitFrame->group)
        groups.push_back(state.implicitFrame->group);
    for (auto& frame : state.explicitFrames)
        if (frame.group)
            groups.push_back(frame.group);
    return groups;
}

uint64_t CATransaction::currentTransaction() { return state.transaction; }

void CATransactionGroup::animationStopped()
{
    if (running_ > 0)
        --running_;
    finishIfDone();
}

void CATransactionGroup::committed()
{
    committed_ = true;
    finishIfDone();
}

void CATransactionGroup::finishIfDone()
{
    // Animations may all stop before the commit, so a zero count alone is not enough; finished_
    // keeps the block from being posted twice.
    if (!committed_ || running_ > 0 || finished_)
        return;
    finished_ = true;
    if (completion_)
        NSRunLoop::mainRunLoop().post(std::move(completion_));
}
