#pragma once

#include <string>

// Writes a small two-frame animated GIF: a ball crossing a checked field.
std::string writeGif(std::string const& path, int width, int height);
