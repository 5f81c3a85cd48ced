#pragma once

#include "platform/quartz/CACompositor.h"

#include <vector>

// The device pixels a frame must compose again, as separate rectangles: two
// spinners at opposite corners stay two small rectangles, never the box
// around both. Rectangles that overlap become the box around them (composed
// once, not twice); rectangles that only lie near each other stay apart.
class CADamage {
public:
    void add(const CACompositor::Pixels& pixels);
    const std::vector<CACompositor::Pixels>& rectangles() const { return rectangles_; }
    bool isEmpty() const { return rectangles_.empty(); }
    // The pixels of all the rectangles together (they never overlap).
    long pixelCount() const;

private:
    std::vector<CACompositor::Pixels> rectangles_;
};
