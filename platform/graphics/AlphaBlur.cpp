/*
 * Softens a coverage bitmap by averaging each row into a scratch buffer and each column back into
 * the surface, once for each radius in turn.
 */
#include "platform/graphics/AlphaBlur.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// One box pass over `count` samples `step` apart, from source to target.
void boxPass(const uint8_t* source, uint8_t* target, int count, int step, int radius)
{
    // A zero radius still copies, since the next pass reads its input from the target.
    if (radius <= 0) {
        for (int i = 0; i < count; ++i)
            target[i * step] = source[i * step];
        return;
    }
    int width = 2 * radius + 1;
    // The window sum slides along instead of being added up afresh. With radius 1 and samples 0,
    // 90, 0 the width is 3, the sum starts at 0 + 90, and each output is (90 + 1) / 3 = 30.
    int sum = 0;
    for (int i = 0; i <= std::min(radius, count - 1); ++i)
        sum += source[i * step];
    for (int i = 0; i < count; ++i) {
        target[i * step] = static_cast<uint8_t>((sum + width / 2) / width);
        int entering = i + radius + 1;
        int leaving = i - radius;
        if (entering < count)
            sum += source[entering * step];
        if (leaving >= 0)
            sum -= source[leaving * step];
    }
}

}

void AlphaBlur::boxBlur(cairo_surface_t* alpha, const std::array<int, 3>& radii)
{
    if (std::all_of(radii.begin(), radii.end(), [](int radius) { return radius <= 0; }))
        return;
    cairo_surface_flush(alpha);
    int width = cairo_image_surface_get_width(alpha);
    int height = cairo_image_surface_get_height(alpha);
    int stride = cairo_image_surface_get_stride(alpha);
    uint8_t* data = cairo_image_surface_get_data(alpha);
    if (!data || width <= 0 || height <= 0)
        return;
    // The scratch has the surface's stride, so one row offset serves both buffers.
    std::vector<uint8_t> scratch(static_cast<size_t>(stride) * height);
    for (int radius : radii) {
        for (int y = 0; y < height; ++y)
            boxPass(data + size_t(y) * stride, scratch.data() + size_t(y) * stride, width, 1, radius);
        for (int x = 0; x < width; ++x)
            boxPass(scratch.data() + x, data + x, height, stride, radius);
    }
    cairo_surface_mark_dirty(alpha);
}
