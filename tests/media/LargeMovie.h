#pragma once

#include <string>

// A movie more than one thread decodes at its pace, a phone's slow motion:
// 1920 x 1080 at 120 pictures a second. `pictures` of them, picture n all
// one grey of its own (so each is told from the others), a key picture every
// `keyEvery` (MPEG-4 part 2, whose decoder runs on frame threads). Answers ""
// or what went wrong.
std::string writeLargeMovie(const std::string& path, int pictures, int keyEvery);
