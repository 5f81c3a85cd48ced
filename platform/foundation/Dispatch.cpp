/*
 * Both calls pass the block on to the main run loop, moved so its captures are not copied.
 */
#include "platform/foundation/Dispatch.h"

#include "platform/foundation/NSRunLoop.h"

void dispatch_after(double delaySeconds, std::function<void()> block)
{
    NSRunLoop::mainRunLoop().dispatchAfter(delaySeconds, std::move(block));
}

void dispatch_async_main(std::function<void()> block)
{
    NSRunLoop::mainRunLoop().post(std::move(block));
}
