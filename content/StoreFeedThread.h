#pragma once

#include <functional>

// The store's background thread that starts the catalogue feed's download.
// Joined, never detached: a thread left running at exit would read the
// program's statics while they are destroyed, and a test's store made afresh
// must not meet the last test's thread.
namespace StoreFeedThread {

// Runs `work` on the thread, after waiting for the one before (it is short).
void start(std::function<void()> work);
// How to stop the work the thread started (the feed's download), set by
// that work: join() runs it once.
void setStop(std::function<void()> stop);
// Waits for the thread (called on the thread itself, lets it go instead),
// then stops and waits for what it started, so a test's home outlives it.
void join();

}
