#pragma once

#include "support/media/BareDecode.h"

#include <cstdint>
#include <string>

// Copies the movie at `source` to `path` packet for packet (the container its
// name ends in), its picture stream carrying the display matrix `matrix`, as
// a phone's recording does. Answers "" or what went wrong.
std::string copyWithDisplayMatrix(const std::string& source, const std::string& path, const int32_t matrix[9]);

// What FFmpeg itself shows of a turned movie, the reference the players are
// held to: the bare decode (each frame converted to ARGB32 at width x height
// as the movie is stored, 0 x 0 its own size), then turned by FFmpeg's own
// filters `filters` (transpose, hflip, vflip, as FFmpeg's command puts them
// before a stream with a display matrix). Empty when a filter fails.
BareMovie turnedBareMovie(const std::string& path, const std::string& filters, int width = 0, int height = 0);
