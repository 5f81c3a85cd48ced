#pragma once

#include <array>

typedef struct _cairo_surface cairo_surface_t;

// The soft edge under shadows: three box blurs in a row approximate a
// Gaussian. Context shadows and layer shadows pick their box sizes
// differently but blur the same way.
namespace AlphaBlur {

// Blurs an A8 image surface in place: one horizontal and one vertical box
// pass for each radius (a box is 2 * radius + 1 pixels wide). Pixels beyond
// the edges count as transparent.
void boxBlur(cairo_surface_t* alpha, const std::array<int, 3>& radii);

}
