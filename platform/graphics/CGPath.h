#pragma once

#include "platform/graphics/CGAffineTransform.h"

#include <memory>
#include <vector>

typedef struct _cairo cairo_t;

enum class CGPathElementType { MoveToPoint, AddLineToPoint, AddQuadCurveToPoint, AddCurveToPoint, CloseSubpath };

// One step of a path: 1 point for a move or line, 2 for a quadratic curve
// (control, end), 3 for a cubic curve (control 1, control 2, end), 0 for close.
struct CGPathElement {
    CGPathElementType type { CGPathElementType::MoveToPoint };
    CGPoint points[3] {};
    int pointCount() const;
    bool operator==(const CGPathElement& other) const;
};

// A path is a list of moves, lines, curves and closes. Arcs and ellipses are
// stored as cubic curves, so two outlines built by the same calls have the same
// structure and can be interpolated element by element.
class CGPath {
public:
    const std::vector<CGPathElement>& elements() const { return elements_; }
    bool isEmpty() const { return elements_.empty(); }
    bool hasCurrentPoint() const { return hasCurrentPoint_; }
    CGPoint currentPoint() const { return currentPoint_; }

    // Same element types in the same order (points may differ).
    bool hasSameStructure(const CGPath& other) const;

    // Appends the path to cairo's current path, in the cairo context's user space.
    void appendToCairo(cairo_t* cr) const;

    // The building steps; m (may be null) transforms the given points.
    void moveTo(CGPoint p);
    void lineTo(CGPoint p);
    void quadCurveTo(CGPoint control, CGPoint end);
    void curveTo(CGPoint control1, CGPoint control2, CGPoint end);
    void close();
    void addArc(const CGAffineTransform* m, CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addArcToPoint(const CGAffineTransform* m, CGPoint corner, CGPoint next, CGFloat radius);
    void addPath(const CGAffineTransform* m, const CGPath& other);

private:
    void append(CGPathElementType type, std::initializer_list<CGPoint> points);
    void appendArcCurves(const CGAffineTransform* m, CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep);

    std::vector<CGPathElement> elements_;
    CGPoint currentPoint_ {};
    CGPoint subpathStart_ {};
    bool hasCurrentPoint_ { false };
};

using CGPathRef = std::shared_ptr<const CGPath>;
using CGMutablePathRef = std::shared_ptr<CGPath>;

CGMutablePathRef CGPathCreateMutable();
// Copies are independent: changing one never changes the other.
CGPathRef CGPathCreateCopy(const CGPathRef& path);
CGMutablePathRef CGPathCreateMutableCopy(const CGPathRef& path);
CGPathRef CGPathCreateWithRect(CGRect rect, const CGAffineTransform* m);
CGPathRef CGPathCreateWithEllipseInRect(CGRect rect, const CGAffineTransform* m);
CGPathRef CGPathCreateWithRoundedRect(CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight, const CGAffineTransform* m);

void CGPathMoveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y);
// Without a current point, lines and curves start a new subpath at their first point.
void CGPathAddLineToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddQuadCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGPathAddLines(const CGMutablePathRef& path, const CGAffineTransform* m, const CGPoint* points, size_t count);
void CGPathAddRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect);
void CGPathAddEllipseInRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect);
void CGPathAddRoundedRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight);
// Angles in radians from +x toward +y. clockwise false walks the angle upward
// (which looks clockwise on a y-down screen), true walks it downward. A line
// joins the current point to the arc's start.
void CGPathAddArc(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
// From the current point P0, a line toward the corner (x1, y1), then an arc of
// the radius tangent to P0->corner and to corner->(x2, y2); the current point
// ends at the second tangent point. Collinear points or a zero radius give a
// line to the corner. Without a current point nothing is added.
void CGPathAddArcToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
void CGPathAddPath(const CGMutablePathRef& path, const CGAffineTransform* m, const CGPathRef& other);
void CGPathCloseSubpath(const CGMutablePathRef& path);

bool CGPathIsEmpty(const CGPathRef& path);
CGPoint CGPathGetCurrentPoint(const CGPathRef& path);
// Including control points.
CGRect CGPathGetBoundingBox(const CGPathRef& path);
// The outline only (curve extremes, not their control points). Empty path: CGRectNull.
CGRect CGPathGetPathBoundingBox(const CGPathRef& path);
// Whether the point is inside the filled path, by the even-odd or the non-zero rule.
bool CGPathContainsPoint(const CGPathRef& path, const CGAffineTransform* m, CGPoint point, bool eoFill);
bool CGPathEqualToPath(const CGPathRef& a, const CGPathRef& b);
