#pragma once

#include <functional>

// Moves the virtual clock in steps of 0.05 s until `done` answers true or
// `limit` seconds of virtual time have passed, and answers done(). After each
// step the work handed to other threads (BackgroundWork: the renderer, the
// image preparation, thumbnails, transfers, notes requests) is waited for in
// real time while the main run loop runs what it posts, so the clock moves
// only once the threads have caught up with it: a loaded machine makes the
// wait longer, never the outcome different. Work that has not ended after two
// minutes of real time fails the test. A thread that is not counted gets no
// time at all: a test's own thread whose work the test waits for holds a
// BackgroundWork while it works.
bool stepVirtualClockUntil(const std::function<bool()>& done, double limit);

// Moves the virtual clock `seconds` on, stopping at each time work falls due.
// Before the clock moves on from a time, the work handed to other threads is
// waited for as above, and what it posts runs at that time: a thread's work
// takes no virtual time, whatever the load (a movie's frames are decoded
// before the clock reaches them). For tests whose threads all count.
void advanceVirtualClockWithTheThreads(double seconds);
