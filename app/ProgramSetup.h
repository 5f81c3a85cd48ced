#pragma once

#include <string>

// What the program sets up before it opens its window; the window benchmark
// sets its process up the same way, so that it measures what a user runs.

// The full demo bundle the build writes beside the program (the reduced one
// when only that was built).
std::string defaultProgramBundle();

// The allocator's policy for pictures, the main bundle at `bundle`, the
// desktop's link opener and the catalogue's movie players.
void prepareProgramProcess(const std::string& bundle);
