#pragma once

#include <functional>

// The main queue of the phone's dispatch library, served by the main run loop.
// dispatch_after(0.3, [] { ... }) runs the block on the main thread 0.3 s later.
void dispatch_after(double delaySeconds, std::function<void()> block);
void dispatch_async_main(std::function<void()> block);
