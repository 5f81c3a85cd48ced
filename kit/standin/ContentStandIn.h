#pragma once

#include <cstdint>

// Stand-in for the content model's layout record until that model is merged:
// only the field the kit reads, under the content model's own names.
struct ScreenGeometry {
    int16_t viewHeight { 480 };
};

extern ScreenGeometry screenGeometry;
