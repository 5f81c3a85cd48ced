#pragma once

#include <cstdint>

// The turns of the program's own worker loops (the media workers, the notes
// client's queue, the renderer, the downloads, the network monitors), each
// counted once where the loop waits for its next piece of work, as the main
// run loop counts what it runs (NSRunLoop::workRun). A program left alone
// turns its workers only for what it is waiting for (a keep-alive, a look at
// the network): a loop that wakes for nothing, or polls tighter than its
// task asks, keeps a core awake for good while posting nothing the screen
// would show.
namespace WorkerTurns {

// Called by a worker loop once a turn, from any thread.
void count();

// Turns of all the loops together since the program started.
uint64_t total();

}
