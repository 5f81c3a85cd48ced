/*
 * Walks a path's elements in order, keeping the end points of moves and straight lines and
 * skipping curves and closings.
 */
#include "PathLineEnds.h"

std::vector<CGPoint> lineEnds(const CGPathRef& path)
{
    std::vector<CGPoint> points;
    for (const CGPathElement& element : path->elements()) {
        if (element.type == CGPathElementType::MoveToPoint || element.type == CGPathElementType::AddLineToPoint)
            points.push_back(element.points[0]);
    }
    return points;
}
