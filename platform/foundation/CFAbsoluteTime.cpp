/*
 * Takes the time from the main run loop, not the system.
 */
#include "platform/foundation/CFAbsoluteTime.h"

#include "platform/foundation/NSRunLoop.h"

CFAbsoluteTime CFAbsoluteTimeGetCurrent()
{
    return NSRunLoop::mainRunLoop().now();
}
