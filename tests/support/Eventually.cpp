/*
 * Two waits under a time limit: one sleeps between looks, the other leaves the looking to the main
 * run loop.
 */
#include "Eventually.h"

#include "platform/foundation/NSRunLoop.h"

#include <thread>

bool eventually(const std::function<bool()>& happened, std::chrono::seconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    // Looks before checking the time, so what already holds succeeds even with no time left.
    while (!happened()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool eventuallyOnTheMainLoop(const std::function<bool()>& happened, std::chrono::seconds limit)
{
    return NSRunLoop::mainRunLoop().runUntil(happened, static_cast<double>(limit.count()));
}
