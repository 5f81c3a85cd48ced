#pragma once

#include <vector>

#include "platform/graphics/CGPath.h"

// The points a path moves or draws straight lines to, in order: the corners
// a test of an outline checks.
std::vector<CGPoint> lineEnds(const CGPathRef& path);
