#pragma once

#include <cstddef>
#include <cstdint>

// Straight pixel loops for the compositor's commonest case, a picture laid
// one-to-one over premultiplied ARGB32 pixels at a constant alpha. Cairo's
// general path runs through intermediate spans; this runs at memory speed.
namespace PixelBlend {

// dst = src * alpha + dst * (1 - srcAlpha * alpha), alpha in 0..255.
void overWithAlpha(uint32_t* dst, const uint32_t* src, size_t count, uint32_t alpha);
// dst = src * alpha: the same over a destination known to be clear.
void copyWithAlpha(uint32_t* dst, const uint32_t* src, size_t count, uint32_t alpha);

}
