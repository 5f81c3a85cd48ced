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
    // The grown box may now overlap rectangles it did not before: take them
    // in too until it overlaps none.
    CACompositor::Pixels grown = pixels;
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rectangles_.begin(); it != rectangles_.end(); ++it) {
            if (overlap(*it, grown)) {
                grown = boxAround(*it, grown);
                rectangles_.erase(it);
                merged = true;
                break;
            }
        }
    }
    rectangles_.push_back(grown);
}

long CADamage::pixelCount() const
{
    long count = 0;
    for (auto& r : rectangles_)
        count += long(r.width) * r.height;
    return count;
}
