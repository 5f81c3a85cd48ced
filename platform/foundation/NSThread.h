#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>

class NSRunLoop;

// Threads are std::threads; NSThread gives the phone's calls on them.
class NSThread : public NSObject {
public:
    // Runs `body` on a new detached thread, counted as BackgroundWork until it returns.
    static void detachNewThreadWithBlock(std::function<void()> body);
    // detachNewThreadSelector:toTarget:withObject:, the target retained until the thread ends.
    template<class T, class U>
    static void detachNewThreadSelector(void (U::*selector)(), const std::shared_ptr<T>& target)
    {
        detachNewThreadWithBlock([target, selector] { (static_cast<U&>(*target).*selector)(); });
    }
    template<class T, class U, class P, class A>
    static void detachNewThreadSelector(void (U::*selector)(P), const std::shared_ptr<T>& target, A&& argument)
    {
        detachNewThreadWithBlock([target, selector, argument = std::decay_t<P>(std::forward<A>(argument))] {
            (static_cast<U&>(*target).*selector)(argument);
        });
    }

    // The thread that made the main run loop.
    static bool isMainThread();
    // The calling thread as an object: the same object every time on one thread.
    static std::shared_ptr<NSThread> currentThread();
    // Blocks the calling thread in real time.
    static void sleepForTimeInterval(double seconds);
    // Priorities are accepted and ignored: the scheduler treats threads alike.
    static bool setThreadPriority(double) { return true; }

    bool isMainThreadObject() const { return main_; }
    // Runs `task` when this thread turns its run loop; see performSelectorOnThread.
    void performBlock(std::function<void()> task, bool waitUntilDone);

private:
    bool main_ { false };
    std::weak_ptr<NSRunLoop> runLoop_;
};
