#pragma once

#include <cstdint>

#include "platform/graphics/UIColor.h"

// Colours from packed 0xRRGGBBAA values, the colour notation of the whole atlas.
UIColorRef colorWithHex(int32_t hex);
// Packs the low 8 bits of each argument (so red 300 packs as 44, alpha -1 as 255).
UIColorRef colorWithHexRed(int32_t red, int8_t green, int8_t blue, int8_t alpha);
