/*
 * Rectangle arithmetic plus conversion of points, sizes and rectangles to and from text.
 * Rectangles may arrive with negative sizes, so most operations standardize them or use the edge
 * getters, which do. The null rectangle is marked by an infinite origin and is tested for before
 * arithmetic that would mix infinity into a result. The text functions write numbers that the
 * parsers read back unchanged.
 */
#include "platform/graphics/CGGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

const CGRect CGRectNull { { std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity() }, { 0, 0 } };
// Starting at minus half the maximum keeps the far edge finite, at plus half the maximum, and
// keeps this rectangle from being taken for null.
const CGRect CGRectInfinite { { -std::numeric_limits<CGFloat>::max() / 2, -std::numeric_limits<CGFloat>::max() / 2 },
    { std::numeric_limits<CGFloat>::max(), std::numeric_limits<CGFloat>::max() } };

bool CGPointEqualToPoint(CGPoint a, CGPoint b) { return a == b; }
bool CGSizeEqualToSize(CGSize a, CGSize b) { return a == b; }

// Describes the same area with sizes of zero or more: x 10 with width -4 becomes x 6 with width 4.
CGRect CGRectStandardize(CGRect r)
{
    if (CGRectIsNull(r))
        return r;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

CGFloat CGRectGetMinX(CGRect r) { return CGRectStandardize(r).origin.x; }
CGFloat CGRectGetMinY(CGRect r) { return CGRectStandardize(r).origin.y; }
CGFloat CGRectGetWidth(CGRect r) { return std::fabs(r.size.width); }
CGFloat CGRectGetHeight(CGRect r) { return std::fabs(r.size.height); }
CGFloat CGRectGetMaxX(CGRect r) { return CGRectGetMinX(r) + CGRectGetWidth(r); }
CGFloat CGRectGetMaxY(CGRect r) { return CGRectGetMinY(r) + CGRectGetHeight(r); }
CGFloat CGRectGetMidX(CGRect r) { return CGRectGetMinX(r) + CGRectGetWidth(r) / 2; }
CGFloat CGRectGetMidY(CGRect r) { return CGRectGetMinY(r) + CGRectGetHeight(r) / 2; }

bool CGRectIsNull(CGRect r) { return std::isinf(r.origin.x) || std::isinf(r.origin.y); }
// A negative size isn't empty; it still covers an area once standardized.
bool CGRectIsEmpty(CGRect r) { return CGRectIsNull(r) || r.size.width == 0 || r.size.height == 0; }
bool CGRectIsInfinite(CGRect r) { return r == CGRectInfinite; }

// All null rectangles are equal, whatever their other values. Otherwise the area counts, so x 10
// with width -4 equals x 6 with width 4.
bool CGRectEqualToRect(CGRect a, CGRect b)
{
    if (CGRectIsNull(a) || CGRectIsNull(b))
        return CGRectIsNull(a) && CGRectIsNull(b);
    return CGRectStandardize(a) == CGRectStandardize(b);
}

bool CGRectContainsPoint(CGRect r, CGPoint p)
{
    if (CGRectIsNull(r))
        return false;
    // Minimum edges are inside and maximum edges outside, so a point on the border of two
    // adjoining rectangles belongs to one of them only. An empty rectangle contains no point.
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}

bool CGRectContainsRect(CGRect outer, CGRect inner)
{
    if (CGRectIsNull(outer) || CGRectIsNull(inner))
        return false;
    // The inner rectangle lies inside exactly when joining it doesn't enlarge the outer one.
    return CGRectEqualToRect(CGRectUnion(outer, inner), outer);
}

CGRect CGRectIntersection(CGRect a, CGRect b)
{
    if (CGRectIsNull(a) || CGRectIsNull(b))
        return CGRectNull;
    // Spans 0 to 10 and 10 to 20 give 10 for both edges, hence width 0 and not null.
    // CGRectIntersectsRect still answers false for them.
    CGFloat minX = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    CGFloat minY = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    CGFloat maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    CGFloat maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // Touching edges meet in an empty rectangle, as on the phone; a gap gives null.
    if (maxX < minX || maxY < minY)
        return CGRectNull;
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

bool CGRectIntersectsRect(CGRect a, CGRect b)
{
    CGRect i = CGRectIntersection(a, b);
    return !CGRectIsEmpty(i);
}

// Null adds nothing, but an empty rectangle still counts by its position: (0, 0, 10, 10) joined
// with a zero-size one at (20, 20) gives (0, 0, 20, 20).
CGRect CGRectUnion(CGRect a, CGRect b)
{
    if (CGRectIsNull(a))
        return CGRectStandardize(b);
    if (CGRectIsNull(b))
        return CGRectStandardize(a);
    CGFloat minX = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    CGFloat minY = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    CGFloat maxX = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
    CGFloat maxY = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectInset(CGRect r, CGFloat dx, CGFloat dy)
{
    if (CGRectIsNull(r))
        return r;
    r = CGRectStandardize(r);
    r.origin.x += dx;
    r.origin.y += dy;
    // Both sides move, hence twice the inset. A 10-wide rectangle inset by 2 is 6 wide, by 5 is 0
    // wide and still valid, and by 6 becomes null. Negative insets enlarge.
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    if (r.size.width < 0 || r.size.height < 0)
        return CGRectNull;
    return r;
}

CGRect CGRectOffset(CGRect r, CGFloat dx, CGFloat dy)
{
    if (CGRectIsNull(r))
        return r;
    r = CGRectStandardize(r);
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

CGRect CGRectIntegral(CGRect r)
{
    if (CGRectIsNull(r))
        return r;
    // Rounds the edges outward, not the size: x 1.25 with width 2.5 ends at 3.75, so the result
    // runs from 1 to 4.
    CGFloat minX = std::floor(CGRectGetMinX(r));
    CGFloat minY = std::floor(CGRectGetMinY(r));
    CGFloat maxX = std::ceil(CGRectGetMaxX(r));
    CGFloat maxY = std::ceil(CGRectGetMaxY(r));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

namespace {

// Shortest text that reads back to the same number.
std::string formatNumber(CGFloat v)
{
    char buffer[64];
    // Few digits are tried first, so 0.1 stays "0.1", while the sum 0.1 + 0.2 needs all 17 digits.
    // Seventeen are enough for any finite double.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
        if (std::strtod(buffer, nullptr) == v)
            break;
    }
    return buffer;
}

std::string pair(CGFloat a, CGFloat b)
{
    std::string text = "{";
    text.append(formatNumber(a)).append(", ").append(formatNumber(b)).append("}");
    return text;
}

// Reads the numbers of "{a, b}" or "{{a, b}, {c, d}}" in order, ignoring braces.
int readNumbers(const std::string& text, CGFloat* out, int wanted)
{
    // The caller's array needs room for the wanted count. The return value tells how many were
    // read; text after the last wanted number isn't looked at.
    int found = 0;
    const char* p = text.c_str();
    while (*p && found < wanted) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // No number starts here. Stopping is needed because the position would never advance.
        if (end == p)
            return found;
        out[found++] = v;
        p = end;
    }
    return found;
}

}

std::string NSStringFromCGPoint(CGPoint p) { return pair(p.x, p.y); }
std::string NSStringFromCGSize(CGSize s) { return pair(s.width, s.height); }

// Gives the nested form, such as "{{0, 0}, {10, 20}}".
std::string NSStringFromCGRect(CGRect r)
{
    std::string text = "{";
    text.append(NSStringFromCGPoint(r.origin)).append(", ").append(NSStringFromCGSize(r.size)).append("}");
    return text;
}

CGPoint CGPointFromString(const std::string& text)
{
    CGFloat v[2] {};
    // Incomplete text gives zero as a whole: "{5}" doesn't become (5, 0).
    return readNumbers(text, v, 2) == 2 ? CGPointMake(v[0], v[1]) : CGPointZero;
}

CGSize CGSizeFromString(const std::string& text)
{
    CGFloat v[2] {};
    return readNumbers(text, v, 2) == 2 ? CGSizeMake(v[0], v[1]) : CGSizeZero;
}

CGRect CGRectFromString(const std::string& text)
{
    CGFloat v[4] {};
    // Origin comes first, then size. The text of a point holds only two numbers and so gives the
    // zero rectangle.
    return readNumbers(text, v, 4) == 4 ? CGRectMake(v[0], v[1], v[2], v[3]) : CGRectZero;
}
