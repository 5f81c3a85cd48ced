#pragma once

#include <string>

typedef struct _cairo_surface cairo_surface_t;

// Writes a Cairo image surface as an 8-bit RGBA PNG (straight alpha). The
// bytes depend only on the pixels, so equal pictures give equal files.
// Returns an empty string on success, else the reason.
std::string writePng(std::string const& path, cairo_surface_t* surface);
