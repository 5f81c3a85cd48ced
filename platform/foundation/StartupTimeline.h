#pragma once

// Moments of the program's start-up, for the window benchmark: with
// $VELMORA_TIMELINE naming a file, the first time each event happens a line
// "<event> <seconds since the epoch> <CPU seconds of the marking thread>
// <CPU seconds of the process>" is added to it (the CPU times tell work from
// waiting on a busy machine). Without the variable nothing is kept or
// written, and a mark costs one test of a flag.
namespace StartupTimeline {

void mark(const char* event);

// Marks `event` when the next frame reaches the screen (frameShown()).
void markNextFrame(const char* event);

// Told by the window host after each frame it shows: the first is marked
// "first-frame", and an event waiting for a frame is marked now.
void frameShown();

}
