/*
 * Starts detached threads and hands blocks to a thread through its run loop, which currentThread()
 * records for performBlock() to use.
 */
#include "platform/foundation/NSThread.h"

#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSRunLoop.h"

#include <chrono>
#include <thread>

void NSThread::detachNewThreadWithBlock(std::function<void()> body)
{
    // Every such thread of the program does a piece of work and ends.
    std::thread([body = std::move(body), work = BackgroundWork()]() mutable { work.doHere(body); }).detach();
}

bool NSThread::isMainThread()
{
    return NSRunLoop::isMainThread();
}

std::shared_ptr<NSThread> NSThread::currentThread()
{
    // Built on a thread's first call and kept for that thread, so the flag and loop stored are
    // those of the caller.
    thread_local std::shared_ptr<NSThread> current = [] {
        auto thread = alloc_init<NSThread>();
        thread->main_ = NSRunLoop::isMainThread();
        thread->runLoop_ = NSRunLoop::currentRunLoopPointer();
        return thread;
    }();
    return current;
}

void NSThread::sleepForTimeInterval(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void NSThread::performBlock(std::function<void()> task, bool waitUntilDone)
{
    // Once the loop is gone the task is dropped without running, and a caller that asked to wait
    // returns at once.
    auto loop = runLoop_.lock();
    if (!loop)
        return;
    if (waitUntilDone)
        loop->postAndWait(std::move(task));
    else
        loop->post(std::move(task));
}
