#pragma once

#include <functional>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

// Writes a short MP4 clip (MPEG-4 part 2 video, no sound) of a titled card
// with a sweeping hand and a running time, so a player's position and
// looping can be seen. Encoded bit-exact: equal inputs give equal files.
// With `toneHertz` above 0 the clip also gets a sound track (AAC) of a steady tone.
std::string writeMovie(std::string const& path, std::string const& title, int width, int height, int framesPerSecond, double seconds, double toneHertz = 0);

// The same encoding of `frames` frames that `draw` paints into a cairo ARGB
// surface of width x height (both even), one call per frame index.
std::string writeMovieFrames(std::string const& path, int width, int height, int framesPerSecond, int frames, std::function<void(cairo_surface_t*, int)> const& draw);
