#pragma once

#include "platform/graphics/CGColor.h"

#include <vector>

// Colour stops in device RGB, straight alpha, locations in 0..1.
class CGGradient {
public:
    struct Stop {
        CGFloat location;
        CGColor::RGBA color;
    };
    explicit CGGradient(std::vector<Stop> stops) : stops_(std::move(stops)) { }
    const std::vector<Stop>& stops() const { return stops_; }

private:
    std::vector<Stop> stops_;
};
