#include "platform/quartz/CADamage.h"

#include <algorithm>

namespace {

bool overlap(const CACompositor::Pixels& a, const CACompositor::Pixels& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

CACompositor::Pixels boxAround(const CACompositor::Pixels& a, const CACompositor::Pixels& b)
{
    int x1 = std::min(a.x, b.x), y1 = std::min(a.y, b.y);
    int x2 = std::max(a.x + a.width, b.x + b.width), y2 = std::max(a.y + a.height, b.y + b.height);
    return { x1, y1, x2 - x1, y2 - y1 };
}

}

void CADamage::add(const CACompositor::Pixels& pixels)
{
    if (pixels.width <= 0 || pixels.height <= 0)
        return;
    // A sweep takes in every rectangle the box overlaps as it grows and goes
    // on from there; one passed over before the box grew may overlap it
    // now, so those left are swept again until a sweep takes in none.
    CACompositor::Pixels grown = pixels;
    size_t left = rectangles_.size();
    for (size_t before = left + 1; left < before;) {
        before = left;
        left = 0;
        for (size_t i = 0; i < before; ++i) {
            if (overlap(rectangles_[i], grown))
                grown = boxAround(rectangles_[i], grown);
            else
                rectangles_[left++] = rectangles_[i];
        }
    }
    rectangles_.resize(left);
    rectangles_.push_back(grown);
}

long CADamage::pixelCount() const
{
    long count = 0;
    for (auto& r : rectangles_)
        count += long(r.width) * r.height;
    return count;
}
