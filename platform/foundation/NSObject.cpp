/*
 * Hands the messages built by NSObject's templates to a queue: delayed performs and main-thread
 * posts go to the main run loop, posts to another thread go to that NSThread. An Action whose
 * target() is null is not posted.
 */
#include "platform/foundation/NSObject.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"

void NSObject::schedulePerform(Action action, double delay)
{
    NSRunLoop::mainRunLoop().performAfterDelay(std::move(action), delay);
}

void NSObject::postToMainThread(Action action, bool waitUntilDone)
{
    auto& loop = NSRunLoop::mainRunLoop();
    // The post retains its receiver until it has run, like a delayed perform.
    auto retained = action.target();
    if (!retained)
        return;
    auto task = [action = std::move(action), retained] { action.send(); };
    if (waitUntilDone)
        loop.postAndWait(std::move(task));
    else
        loop.post(std::move(task));
}

void NSObject::cancelPreviousPerformRequestsWithTarget(const NSObject* target)
{
    NSRunLoop::mainRunLoop().cancelPerforms(target);
}

void NSObject::cancelPerforms(const NSObject* target, const Selector& selector, const Action* withArgument)
{
    NSRunLoop::mainRunLoop().cancelPerforms(target, &selector, withArgument);
}

void NSObject::postToThread(NSThread* thread, Action action, bool waitUntilDone)
{
    // Read before the lambda's capture moves the action away; the captured copy then keeps the
    // receiver alive until the message has been sent.
    auto retained = action.target();
    if (!thread || !retained)
        return;
    thread->performBlock([action = std::move(action), retained] { action.send(); }, waitUntilDone);
}
