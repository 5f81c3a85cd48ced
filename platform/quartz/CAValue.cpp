/*
 * Compares and blends property values whose kind is known only at run time. Both entry points
 * first compare the variant indexes, then try one alternative after another, and once one matches
 * they read the second value as the same kind. Blending hands each kind to a matching lerp
 * overload or to the transform interpolation, and values that cannot be mixed fall back to picking
 * one end.
 */
#include "platform/quartz/CAValue.h"

namespace {

double lerp(double from, double to, double fraction) { return from + (to - from) * fraction; }

CGPoint lerp(CGPoint from, CGPoint to, double fraction)
{
    return { lerp(from.x, to.x, fraction), lerp(from.y, to.y, fraction) };
}

CGSize lerp(CGSize from, CGSize to, double fraction)
{
    return { lerp(from.width, to.width, fraction), lerp(from.height, to.height, fraction) };
}

// Both colours must be non-null; the caller replaces a missing one before coming here.
CGColorRef lerp(const CGColorRef& from, const CGColorRef& to, double fraction)
{
    CGColor::RGBA a = from->rgba();
    CGColor::RGBA b = to->rgba();
    return CGColorCreateGenericRGB(lerp(a.red, b.red, fraction), lerp(a.green, b.green, fraction),
        lerp(a.blue, b.blue, fraction), lerp(a.alpha, b.alpha, fraction));
}

// Walks both element lists by one index and takes the element types from the first, so the paths
// must have the same structure.
CGPathRef lerp(const CGPathRef& from, const CGPathRef& to, double fraction)
{
    auto path = CGPathCreateMutable();
    const auto& a = from->elements();
    const auto& b = to->elements();
    for (size_t i = 0; i < a.size(); ++i) {
        // Three points are enough for the largest element, a cubic curve with two control points
        // and an end point.
        CGPoint p[3];
        for (int k = 0; k < a[i].pointCount(); ++k)
            p[k] = lerp(a[i].points[k], b[i].points[k], fraction);
        switch (a[i].type) {
        case CGPathElementType::MoveToPoint:
            path->moveTo(p[0]);
            break;
        case CGPathElementType::AddLineToPoint:
            path->lineTo(p[0]);
            break;
        case CGPathElementType::AddQuadCurveToPoint:
            path->quadCurveTo(p[0], p[1]);
            break;
        case CGPathElementType::AddCurveToPoint:
            path->curveTo(p[0], p[1], p[2]);
            break;
        case CGPathElementType::CloseSubpath:
            path->close();
            break;
        }
    }
    return path;
}

// Returns a reference to one of its arguments. A nil end loses at any fraction, so a nil from
// gives to even at 0.
const CAValue& step(const CAValue& from, const CAValue& to, double fraction)
{
    if (CAValueIsNil(from))
        return to;
    if (CAValueIsNil(to))
        return from;
    return fraction <= 0 ? from : to;
}

}

bool CAValueEqual(const CAValue& a, const CAValue& b)
{
    // Equal indexes are required before the std::get calls below, which throw when the kinds
    // differ.
    if (a.index() != b.index())
        return false;
    // The variant's own comparison would compare the references, not the colours or paths behind
    // them.
    if (auto* color = std::get_if<CGColorRef>(&a))
        return CGColorEqualToColor(*color, std::get<CGColorRef>(b));
    if (auto* path = std::get_if<CGPathRef>(&a))
        return CGPathEqualToPath(*path, std::get<CGPathRef>(b));
    return a == b;
}

CAValue CAValueInterpolate(const CAValue& from, const CAValue& to, double fraction)
{
    if (from.index() != to.index())
        return step(from, to, fraction);
    if (auto* number = std::get_if<double>(&from))
        return lerp(*number, std::get<double>(to), fraction);
    if (auto* point = std::get_if<CGPoint>(&from))
        return lerp(*point, std::get<CGPoint>(to), fraction);
    if (auto* size = std::get_if<CGSize>(&from))
        return lerp(*size, std::get<CGSize>(to), fraction);
    if (auto* rect = std::get_if<CGRect>(&from)) {
        const CGRect& end = std::get<CGRect>(to);
        return CGRect { lerp(rect->origin, end.origin, fraction), lerp(rect->size, end.size, fraction) };
    }
    if (auto* transform = std::get_if<CATransform3D>(&from))
        return CATransform3DInterpolate(*transform, std::get<CATransform3D>(to), fraction);
    if (auto* color = std::get_if<CGColorRef>(&from)) {
        const CGColorRef& end = std::get<CGColorRef>(to);
        if (*color && end)
            return lerp(*color, end, fraction);
        // No colour is clear: fade the other one in or out rather than jump.
        if (*color)
            return lerp(*color, CGColorCreateCopyWithAlpha(*color, 0), fraction);
        if (end)
            return lerp(CGColorCreateCopyWithAlpha(end, 0), end, fraction);
        return from;
    }
    if (auto* path = std::get_if<CGPathRef>(&from)) {
        const CGPathRef& end = std::get<CGPathRef>(to);
        // The null tests come first because the structure check dereferences both paths.
        if (*path && end && (*path)->hasSameStructure(*end))
            return lerp(*path, end, fraction);
        if (!*path)
            return to;
        if (!end)
            return from;
        return fraction <= 0 ? from : to;
    }
    // Only two nil values get this far, so the result is nil.
    return step(from, to, fraction);
}
