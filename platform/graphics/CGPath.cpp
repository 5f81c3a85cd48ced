/*
 * Records paths as a list of move, line, curve and close elements, and answers questions about
 * them such as bounds, hits and equality. The free functions that add to a path check for null,
 * apply the optional transform and pass on to the CGPath builders, so stored points are already
 * transformed. Arcs, ellipses and rounded corners are reduced to cubic curves before they are
 * stored. The builders share the current point and the subpath start, which must stay in step with
 * the elements because later segments start from them.
 */
#include "platform/graphics/CGPath.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

CGPoint apply(const CGAffineTransform* m, CGPoint p) { return m ? CGPointApplyAffineTransform(p, *m) : p; }

CGPoint lerp(CGPoint a, CGPoint b, CGFloat t) { return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t }; }

// Curve parameters in (0, 1) where one coordinate of a cubic has a turning point.
void cubicExtremaParameters(CGFloat p0, CGFloat p1, CGFloat p2, CGFloat p3, std::vector<CGFloat>& out)
{
    // Derivative / 3: a t^2 + b t + c.
    CGFloat a = -p0 + 3 * p1 - 3 * p2 + p3;
    CGFloat b = 2 * (p0 - 2 * p1 + p2);
    CGFloat c = p1 - p0;
    // Only turning points strictly inside the curve are kept; the caller adds the end points
    // itself.
    auto keep = [&](CGFloat t) {
        if (t > 0 && t < 1)
            out.push_back(t);
    };
    // Without a square term the derivative is a straight line with at most one root, and dividing
    // by a would blow up. Cubics made from quadratic curves land here.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12)
            keep(-c / b);
        return;
    }
    CGFloat disc = b * b - 4 * a * c;
    if (disc < 0)
        return;
    CGFloat root = std::sqrt(disc);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
}

CGPoint cubicAt(CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3, CGFloat t)
{
    CGFloat u = 1 - t;
    CGFloat a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return { a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y };
}

// Starts inside out, at plus and minus infinity, so the first point sets all four edges. Without
// any point the result is CGRectNull, not a zero rectangle at the origin.
struct Bounds {
    CGFloat minX { std::numeric_limits<CGFloat>::infinity() };
    CGFloat minY { std::numeric_limits<CGFloat>::infinity() };
    CGFloat maxX { -std::numeric_limits<CGFloat>::infinity() };
    CGFloat maxY { -std::numeric_limits<CGFloat>::infinity() };
    bool any { false };
    void add(CGPoint p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        any = true;
    }
    CGRect rect() const { return any ? CGRectMake(minX, minY, maxX - minX, maxY - minY) : CGRectNull; }
};

}

// The number of entries in points that carry meaning for this type. Comparison and
// CGPathGetBoundingBox rely on it to skip unused slots.
int CGPathElement::pointCount() const
{
    switch (type) {
    case CGPathElementType::MoveToPoint:
    case CGPathElementType::AddLineToPoint:
        return 1;
    case CGPathElementType::AddQuadCurveToPoint:
        return 2;
    case CGPathElementType::AddCurveToPoint:
        return 3;
    case CGPathElementType::CloseSubpath:
        return 0;
    }
    return 0;
}

bool CGPathElement::operator==(const CGPathElement& other) const
{
    if (type != other.type)
        return false;
    for (int i = 0; i < pointCount(); ++i) {
        if (points[i] != other.points[i])
            return false;
    }
    return true;
}

// Stores the element only; the builder that calls it must update the current point itself.
void CGPath::append(CGPathElementType type, std::initializer_list<CGPoint> points)
{
    CGPathElement element;
    element.type = type;
    std::copy(points.begin(), points.end(), element.points);
    elements_.push_back(element);
}

void CGPath::moveTo(CGPoint p)
{
    append(CGPathElementType::MoveToPoint, { p });
    currentPoint_ = subpathStart_ = p;
    hasCurrentPoint_ = true;
}

void CGPath::lineTo(CGPoint p)
{
    if (!hasCurrentPoint_) {
        moveTo(p);
        return;
    }
    append(CGPathElementType::AddLineToPoint, { p });
    currentPoint_ = p;
}

void CGPath::quadCurveTo(CGPoint control, CGPoint end)
{
    // A curve needs a start, so its first control point stands in, the same choice cairo makes in
    // cairo_curve_to.
    if (!hasCurrentPoint_)
        moveTo(control);
    append(CGPathElementType::AddQuadCurveToPoint, { control, end });
    currentPoint_ = end;
}

void CGPath::curveTo(CGPoint control1, CGPoint control2, CGPoint end)
{
    if (!hasCurrentPoint_)
        moveTo(control1);
    append(CGPathElementType::AddCurveToPoint, { control1, control2, end });
    currentPoint_ = end;
}

void CGPath::close()
{
    if (!hasCurrentPoint_)
        return;
    if (!elements_.empty() && elements_.back().type == CGPathElementType::CloseSubpath)
        return;
    append(CGPathElementType::CloseSubpath, {});
    // The pen goes back to the start of the subpath and hasCurrentPoint_ stays true, so a lineTo
    // right after a close runs from that start without a new move element.
    currentPoint_ = subpathStart_;
}

void CGPath::addArc(const CGAffineTransform* m, CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    constexpr CGFloat twoPi = 2 * M_PI;
    CGFloat sweep = endAngle - startAngle;
    // clockwise false walks the angle upward, true downward; a sweep that
    // goes the other way wraps round, and more than a turn is one full turn.
    if (!clockwise) {
        // From 0 to -pi/2 walked upward becomes -pi/2 + 2 pi = 3 pi/2, three quarters of a turn.
        if (sweep < 0)
            sweep = std::fmod(sweep, twoPi) + twoPi;
        sweep = std::min(sweep, twoPi);
    } else {
        if (sweep > 0)
            sweep = std::fmod(sweep, twoPi) - twoPi;
        sweep = std::max(sweep, -twoPi);
    }
    CGPoint start = apply(m, { center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle) });
    // Joins the arc to what is already there by a straight line, unless the pen stands on exactly
    // the same coordinates. CGPathAddRoundedRect gets its straight edges from this.
    if (!hasCurrentPoint_)
        moveTo(start);
    else if (currentPoint_ != start)
        lineTo(start);
    appendArcCurves(m, center, radius, startAngle, sweep);
}

// Expects the current point to be at the arc's start already; addArc and addArcToPoint see to
// that. The curves are worked out in untransformed space and their points go through m afterwards,
// which gives the transformed curve exactly because m is affine.
void CGPath::appendArcCurves(const CGAffineTransform* m, CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep)
{
    auto pointAt = [&](CGFloat angle) { return CGPoint { center.x + radius * std::cos(angle), center.y + radius * std::sin(angle) }; };
    // Cubic pieces of at most a quarter turn each.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (M_PI / 2) - 1e-9)));
    // The 1e-9 above keeps a rounding error from adding a piece: a full turn gives 4, not 5. The
    // sign of sweep carries into step and k, so both directions share the loop.
    CGFloat step = sweep / pieces;
    // Handle length for a circular arc of angle step; a quarter turn of radius 1 gives about
    // 0.5523. The handles lie along the tangent (-sin, cos) at each end.
    CGFloat k = 4.0 / 3.0 * std::tan(step / 4) * radius;
    CGFloat a0 = startAngle;
    for (int i = 0; i < pieces; ++i) {
        CGFloat a1 = a0 + step;
        CGPoint p0 = pointAt(a0);
        CGPoint p3 = pointAt(a1);
        CGPoint c1 { p0.x - k * std::sin(a0), p0.y + k * std::cos(a0) };
        CGPoint c2 { p3.x + k * std::sin(a1), p3.y - k * std::cos(a1) };
        curveTo(apply(m, c1), apply(m, c2), apply(m, p3));
        a0 = a1;
    }
}

// Draws a line towards corner and rounds it off with an arc that touches both that line and the
// one from corner to next. The pen stops where the arc meets the second line, not at next. Without
// a current point nothing is added.
void CGPath::addArcToPoint(const CGAffineTransform* m, CGPoint corner, CGPoint next, CGFloat radius)
{
    if (!hasCurrentPoint_)
        return;
    // Work in the untransformed space of the given points.
    CGPoint p0 = m ? CGPointApplyAffineTransform(currentPoint_, CGAffineTransformInvert(*m)) : currentPoint_;
    CGFloat d1x = p0.x - corner.x, d1y = p0.y - corner.y;
    CGFloat d2x = next.x - corner.x, d2y = next.y - corner.y;
    CGFloat len1 = std::hypot(d1x, d1y), len2 = std::hypot(d2x, d2y);
    CGFloat cross = d1x * d2y - d1y * d2x;
    // No arc can be fitted when points coincide, the lines are parallel or the radius is not
    // positive, so a plain line to the corner is drawn instead. Scaling by both lengths makes the
    // parallel test independent of size.
    if (radius <= 0 || len1 == 0 || len2 == 0 || std::fabs(cross) < 1e-9 * len1 * len2) {
        lineTo(apply(m, corner));
        return;
    }
    CGFloat u1x = d1x / len1, u1y = d1y / len1, u2x = d2x / len2, u2y = d2y / len2;
    // theta: the angle at the corner between the two lines.
    CGFloat theta = std::acos(std::clamp(u1x * u2x + u1y * u2y, -1.0, 1.0));
    // From (0, 0) with corner (10, 0), next (10, 10) and radius 5, theta is pi/2, the tangent
    // points are (5, 0) and (10, 5), the centre is (5, 5), and the arc runs from -pi/2 to 0.
    CGFloat tangentDistance = radius / std::tan(theta / 2);
    CGPoint t1 { corner.x + u1x * tangentDistance, corner.y + u1y * tangentDistance };
    CGPoint t2 { corner.x + u2x * tangentDistance, corner.y + u2y * tangentDistance };
    CGFloat bx = u1x + u2x, by = u1y + u2y, blen = std::hypot(bx, by);
    CGFloat centerDistance = radius / std::sin(theta / 2);
    CGPoint center { corner.x + bx / blen * centerDistance, corner.y + by / blen * centerDistance };
    CGFloat a0 = std::atan2(t1.y - center.y, t1.x - center.x);
    CGFloat a1 = std::atan2(t2.y - center.y, t2.x - center.x);
    // Travelling p0 -> corner -> next turns by the sign of the cross product of
    // the directions (corner - p0) x (next - corner) = (-d1) x d2 = -cross.
    bool increasing = -cross > 0;
    // atan2 answers within -pi to pi, so the plain difference can go the wrong way round; a full
    // turn is added or taken away to match the turning direction.
    CGFloat sweep = a1 - a0;
    if (increasing && sweep < 0)
        sweep += 2 * M_PI;
    if (!increasing && sweep > 0)
        sweep -= 2 * M_PI;
    lineTo(apply(m, t1));
    appendArcCurves(m, center, radius, a0, sweep);
    // End exactly on the tangent point, free of rounding in the arc.
    elements_.back().points[2] = apply(m, t2);
    // Must match the end point just overwritten, or the next segment would start from the rounded
    // value.
    currentPoint_ = apply(m, t2);
}

void CGPath::addPath(const CGAffineTransform* m, const CGPath& other)
{
    for (const CGPathElement& e : other.elements_) {
        switch (e.type) {
        case CGPathElementType::MoveToPoint:
            moveTo(apply(m, e.points[0]));
            break;
        case CGPathElementType::AddLineToPoint:
            lineTo(apply(m, e.points[0]));
            break;
        case CGPathElementType::AddQuadCurveToPoint:
            quadCurveTo(apply(m, e.points[0]), apply(m, e.points[1]));
            break;
        case CGPathElementType::AddCurveToPoint:
            curveTo(apply(m, e.points[0]), apply(m, e.points[1]), apply(m, e.points[2]));
            break;
        case CGPathElementType::CloseSubpath:
            close();
            break;
        }
    }
}

// Compares the kinds of elements and their order, not the points. Passing both ends makes paths of
// different length unequal instead of reading past the shorter one.
bool CGPath::hasSameStructure(const CGPath& other) const
{
    return std::equal(elements_.begin(), elements_.end(), other.elements_.begin(), other.elements_.end(),
        [](const CGPathElement& a, const CGPathElement& b) { return a.type == b.type; });
}

// Adds to whatever path cr already holds, under its current transform, and neither clears nor
// paints it.
void CGPath::appendToCairo(cairo_t* cr) const
{
    CGPoint current {};
    for (const CGPathElement& e : elements_) {
        switch (e.type) {
        case CGPathElementType::MoveToPoint:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            current = e.points[0];
            break;
        case CGPathElementType::AddLineToPoint:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            current = e.points[0];
            break;
        case CGPathElementType::AddQuadCurveToPoint: {
            // Cairo has no quadratic curves. The same curve as a cubic has its handles two thirds
            // of the way from each end to the control point: with 0, 3 and 6 they fall on 2 and 4.
            CGPoint c1 = lerp(current, e.points[0], 2.0 / 3.0);
            CGPoint c2 = lerp(e.points[1], e.points[0], 2.0 / 3.0);
            cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, e.points[1].x, e.points[1].y);
            current = e.points[1];
            break;
        }
        case CGPathElementType::AddCurveToPoint:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            current = e.points[2];
            break;
        case CGPathElementType::CloseSubpath: {
            cairo_close_path(cr);
            double x, y;
            // Closing moves cairo's pen to the subpath start, which a quadratic curve that follows
            // needs as its first point.
            cairo_get_current_point(cr, &x, &y);
            current = { x, y };
            break;
        }
        }
    }
}

CGMutablePathRef CGPathCreateMutable() { return std::make_shared<CGPath>(); }

CGPathRef CGPathCreateCopy(const CGPathRef& path)
{
    return path ? std::make_shared<const CGPath>(*path) : nullptr;
}

CGMutablePathRef CGPathCreateMutableCopy(const CGPathRef& path)
{
    return path ? std::make_shared<CGPath>(*path) : nullptr;
}

CGPathRef CGPathCreateWithRect(CGRect rect, const CGAffineTransform* m)
{
    auto path = CGPathCreateMutable();
    CGPathAddRect(path, m, rect);
    return path;
}

CGPathRef CGPathCreateWithEllipseInRect(CGRect rect, const CGAffineTransform* m)
{
    auto path = CGPathCreateMutable();
    CGPathAddEllipseInRect(path, m, rect);
    return path;
}

CGPathRef CGPathCreateWithRoundedRect(CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight, const CGAffineTransform* m)
{
    auto path = CGPathCreateMutable();
    CGPathAddRoundedRect(path, m, rect, cornerWidth, cornerHeight);
    return path;
}

void CGPathMoveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    if (path)
        path->moveTo(apply(m, { x, y }));
}

void CGPathAddLineToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    if (path)
        path->lineTo(apply(m, { x, y }));
}

void CGPathAddQuadCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y)
{
    if (path)
        path->quadCurveTo(apply(m, { cpx, cpy }), apply(m, { x, y }));
}

void CGPathAddCurveToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y)
{
    if (path)
        path->curveTo(apply(m, { cp1x, cp1y }), apply(m, { cp2x, cp2y }), apply(m, { x, y }));
}

void CGPathAddLines(const CGMutablePathRef& path, const CGAffineTransform* m, const CGPoint* points, size_t count)
{
    if (!path || count == 0)
        return;
    path->moveTo(apply(m, points[0]));
    for (size_t i = 1; i < count; ++i)
        path->lineTo(apply(m, points[i]));
}

// The corners are transformed one by one, so a rotating m gives a rotated outline and not its
// bounding box. A null rectangle adds nothing, while a zero-sized one still adds its elements.
void CGPathAddRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect)
{
    if (!path || CGRectIsNull(rect))
        return;
    rect = CGRectStandardize(rect);
    path->moveTo(apply(m, { CGRectGetMinX(rect), CGRectGetMinY(rect) }));
    path->lineTo(apply(m, { CGRectGetMaxX(rect), CGRectGetMinY(rect) }));
    path->lineTo(apply(m, { CGRectGetMaxX(rect), CGRectGetMaxY(rect) }));
    path->lineTo(apply(m, { CGRectGetMinX(rect), CGRectGetMaxY(rect) }));
    path->close();
}

void CGPathAddEllipseInRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect)
{
    if (!path || CGRectIsNull(rect))
        return;
    rect = CGRectStandardize(rect);
    CGFloat rx = rect.size.width / 2, ry = rect.size.height / 2;
    // Maps the unit circle onto the rectangle: for (0, 0, 40, 20) the centre is (20, 10) and the
    // circle's (1, 0) lands on (40, 10). The caller's m is applied after it.
    CGAffineTransform t = CGAffineTransformMake(rx, 0, 0, ry, CGRectGetMidX(rect), CGRectGetMidY(rect));
    if (m)
        t = CGAffineTransformConcat(t, *m);
    // Starts a new subpath at the point where the arc begins; without it addArc would draw a line
    // from an earlier current point.
    path->moveTo(CGPointApplyAffineTransform({ 1, 0 }, t));
    path->addArc(&t, { 0, 0 }, 1, 0, 2 * M_PI, false);
    path->close();
}

void CGPathAddRoundedRect(const CGMutablePathRef& path, const CGAffineTransform* m, CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight)
{
    if (!path || CGRectIsNull(rect))
        return;
    rect = CGRectStandardize(rect);
    // Needs the standardized size, as std::clamp requires an upper bound that is not below the
    // lower. Half a side at most keeps neighbouring corners from overlapping: a width of 10 cuts a
    // corner width of 8 to 5.
    cornerWidth = std::clamp(cornerWidth, 0.0, rect.size.width / 2);
    cornerHeight = std::clamp(cornerHeight, 0.0, rect.size.height / 2);
    if (cornerWidth == 0 || cornerHeight == 0) {
        CGPathAddRect(path, m, rect);
        return;
    }
    CGFloat minX = CGRectGetMinX(rect), maxX = CGRectGetMaxX(rect), minY = CGRectGetMinY(rect), maxY = CGRectGetMaxY(rect);
    // Elliptical corners: arcs of a unit circle scaled to the corner's size.
    auto corner = [&](CGFloat cx, CGFloat cy, CGFloat from) {
        CGAffineTransform t = CGAffineTransformMake(cornerWidth, 0, 0, cornerHeight, cx, cy);
        if (m)
            t = CGAffineTransformConcat(t, *m);
        path->addArc(&t, { 0, 0 }, 1, from, from + M_PI / 2, false);
    };
    path->moveTo(apply(m, { minX + cornerWidth, minY }));
    // With y growing downward the rising angles go top right, bottom right, bottom left, top left.
    // Each addArc first draws the edge from the point before it, so a different order would draw
    // lines across the shape.
    corner(maxX - cornerWidth, minY + cornerHeight, -M_PI / 2);
    corner(maxX - cornerWidth, maxY - cornerHeight, 0);
    corner(minX + cornerWidth, maxY - cornerHeight, M_PI / 2);
    corner(minX + cornerWidth, minY + cornerHeight, M_PI);
    path->close();
}

void CGPathAddArc(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    if (path)
        path->addArc(m, { x, y }, radius, startAngle, endAngle, clockwise);
}

void CGPathAddArcToPoint(const CGMutablePathRef& path, const CGAffineTransform* m, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius)
{
    if (path)
        path->addArcToPoint(m, { x1, y1 }, { x2, y2 }, radius);
}

void CGPathAddPath(const CGMutablePathRef& path, const CGAffineTransform* m, const CGPathRef& other)
{
    if (path && other)
        path->addPath(m, *other);
}

void CGPathCloseSubpath(const CGMutablePathRef& path)
{
    if (path)
        path->close();
}

bool CGPathIsEmpty(const CGPathRef& path) { return !path || path->isEmpty(); }
CGPoint CGPathGetCurrentPoint(const CGPathRef& path) { return path ? path->currentPoint() : CGPointZero; }

// Counts the control points of curves too, so the box can be larger than the drawn shape. Null and
// empty paths give CGRectNull.
CGRect CGPathGetBoundingBox(const CGPathRef& path)
{
    Bounds bounds;
    if (path) {
        for (const CGPathElement& e : path->elements()) {
            for (int i = 0; i < e.pointCount(); ++i)
                bounds.add(e.points[i]);
        }
    }
    return bounds.rect();
}

CGRect CGPathGetPathBoundingBox(const CGPathRef& path)
{
    Bounds bounds;
    if (!path)
        return CGRectNull;
    CGPoint current {};
    std::vector<CGFloat> ts;
    for (const CGPathElement& e : path->elements()) {
        switch (e.type) {
        case CGPathElementType::MoveToPoint:
        case CGPathElementType::AddLineToPoint:
            bounds.add(e.points[0]);
            current = e.points[0];
            break;
        case CGPathElementType::AddQuadCurveToPoint:
        case CGPathElementType::AddCurveToPoint: {
            CGPoint c1, c2, end;
            if (e.type == CGPathElementType::AddQuadCurveToPoint) {
                end = e.points[1];
                c1 = lerp(current, e.points[0], 2.0 / 3.0);
                c2 = lerp(end, e.points[0], 2.0 / 3.0);
            } else {
                c1 = e.points[0];
                c2 = e.points[1];
                end = e.points[2];
            }
            bounds.add(current);
            bounds.add(end);
            ts.clear();
            // x and y turn at different parameters, so both sets are collected and each is
            // evaluated as a full point. A quadratic coordinate going 0, 10, 0 turns at t = 0.5
            // with value 5, where CGPathGetBoundingBox would count the control point's 10.
            cubicExtremaParameters(current.x, c1.x, c2.x, end.x, ts);
            cubicExtremaParameters(current.y, c1.y, c2.y, end.y, ts);
            for (CGFloat t : ts)
                bounds.add(cubicAt(current, c1, c2, end, t));
            current = end;
            break;
        }
        case CGPathElementType::CloseSubpath:
            break;
        }
    }
    return bounds.rect();
}

bool CGPathContainsPoint(const CGPathRef& path, const CGAffineTransform* m, CGPoint point, bool eoFill)
{
    if (!path || path->isEmpty())
        return false;
    if (m)
        point = CGPointApplyAffineTransform(point, CGAffineTransformInvert(*m));
    // The surface is there only because cairo needs a target for a context; cairo_in_fill tests
    // the geometry and is not limited by the 1 x 1 size.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    path->appendToCairo(cr);
    cairo_set_fill_rule(cr, eoFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, point.x, point.y);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return inside;
}

bool CGPathEqualToPath(const CGPathRef& a, const CGPathRef& b)
{
    // Two nulls are equal, but null and an empty path are not, though CGPathIsEmpty is true for
    // both.
    if (!a || !b)
        return !a && !b;
    return a->elements() == b->elements();
}
