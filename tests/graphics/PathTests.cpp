/*
 * Checks how paths are built and how they answer questions, by reading back their recorded
 * elements, bounding boxes and point containment. Expected arcs are worked out separately with
 * trigonometry, so the path code is not compared with itself. Coordinates have y pointing down,
 * which decides what the arc directions mean. Each test builds its own paths, and apart from one
 * shifted containment check the transform argument stays null.
 */
#include "platform/graphics/CGPath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// start is the current point. The arc has to touch the line from start to corner and the line from
// corner to next.
struct ArcCase {
    const char* name;
    CGPoint start, corner, next;
    CGFloat radius;
};

// The two points must differ, since a zero length would divide by zero.
CGPoint unit(CGPoint from, CGPoint to)
{
    CGFloat dx = to.x - from.x, dy = to.y - from.y, len = std::hypot(dx, dy);
    return { dx / len, dy / len };
}

}

TEST(Path, ArcToPointMeetsBothLinesAtTheirTangentPoints)
{
    ArcCase cases[] = {
        { "right angle, turning down", { 0, 0 }, { 10, 0 }, { 10, 10 }, 3 },
        { "right angle, turning up", { 0, 0 }, { 10, 0 }, { 10, -10 }, 3 },
        { "sharp 45 degrees", { 0, 0 }, { 10, 0 }, { 0, 10 }, 2 },
        { "wide 135 degrees", { 0, 5 }, { 20, 5 }, { 40, 25 }, 5 },
        { "bubble corner", { 16, 1 }, { 199, 1 }, { 199, 17 }, 16 },
    };
    for (const ArcCase& c : cases) {
        CGMutablePathRef path = CGPathCreateMutable();
        CGPathMoveToPoint(path, nullptr, c.start.x, c.start.y);
        CGPathAddArcToPoint(path, nullptr, c.corner.x, c.corner.y, c.next.x, c.next.y, c.radius);

        // Both vectors point away from the corner, so theta below is the inside angle: 90 degrees
        // for the first case.
        CGPoint u1 = unit(c.corner, c.start), u2 = unit(c.corner, c.next);
        CGFloat theta = std::acos(u1.x * u2.x + u1.y * u2.y);
        // Distance from the corner to both tangent points. For the first case it is 3 / tan 45° =
        // 3, which puts them at (7, 0) and (10, 3).
        CGFloat d = c.radius / std::tan(theta / 2);
        CGPoint t1 { c.corner.x + u1.x * d, c.corner.y + u1.y * d };
        CGPoint t2 { c.corner.x + u2.x * d, c.corner.y + u2.y * d };
        // The centre lies on the bisector of the angle. In the first case it is 3 / sin 45°, about
        // 4.24, from the corner, at (7, 3).
        CGFloat centreDistance = c.radius / std::sin(theta / 2);
        CGPoint bis = unit({ 0, 0 }, { u1.x + u2.x, u1.y + u2.y });
        CGPoint centre { c.corner.x + bis.x * centreDistance, c.corner.y + bis.y * centreDistance };

        const auto& e = path->elements();
        // Element 0 is the move, 1 the line to the first tangent point, and the rest are the
        // curves of the arc.
        ASSERT_GE(e.size(), 3u) << c.name;
        EXPECT_EQ(e[1].type, CGPathElementType::AddLineToPoint) << c.name;
        EXPECT_NEAR(e[1].points[0].x, t1.x, 1e-9) << c.name;
        EXPECT_NEAR(e[1].points[0].y, t1.y, 1e-9) << c.name;
        CGPoint end = path->currentPoint();
        EXPECT_NEAR(end.x, t2.x, 1e-9) << c.name;
        EXPECT_NEAR(end.y, t2.y, 1e-9) << c.name;
        // Every curve of the arc stays on the circle (sampled at its middle).
        CGPoint from = e[1].points[0];
        for (size_t i = 2; i < e.size(); ++i) {
            ASSERT_EQ(e[i].type, CGPathElementType::AddCurveToPoint) << c.name;
            const CGPoint* p = e[i].points;
            // A cubic curve at its halfway parameter weighs its four points 1, 3, 3, 1 over 8.
            CGPoint mid { (from.x + 3 * p[0].x + 3 * p[1].x + p[2].x) / 8, (from.y + 3 * p[0].y + 3 * p[1].y + p[2].y) / 8 };
            // Cubic curves only approximate a circle, so the tolerance grows with the radius.
            EXPECT_NEAR(std::hypot(mid.x - centre.x, mid.y - centre.y), c.radius, c.radius * 1e-3) << c.name;
            from = p[2];
        }
    }
}

TEST(Path, ArcToPointDegenerateCases)
{
    CGMutablePathRef collinear = CGPathCreateMutable();
    CGPathMoveToPoint(collinear, nullptr, 0, 0);
    // No circle touches a straight line at two separate points, so the arc shrinks to a plain line
    // to the corner.
    CGPathAddArcToPoint(collinear, nullptr, 10, 0, 20, 0, 5);
    ASSERT_EQ(collinear->elements().size(), 2u);
    EXPECT_EQ(collinear->elements()[1].points[0], CGPointMake(10, 0));

    CGMutablePathRef empty = CGPathCreateMutable();
    CGPathAddArcToPoint(empty, nullptr, 10, 0, 10, 10, 5);
    EXPECT_TRUE(CGPathIsEmpty(empty)) << "no current point: nothing is added";
}

TEST(Path, ArcDirectionAndBoundingBoxes)
{
    // Angle walking upward from 0 to pi/2 passes through the lower right quarter (y down).
    CGMutablePathRef quarter = CGPathCreateMutable();
    CGPathAddArc(quarter, nullptr, 0, 0, 10, 0, M_PI / 2, false);
    CGRect box = CGPathGetPathBoundingBox(quarter);
    EXPECT_NEAR(CGRectGetMinX(box), 0, 1e-9);
    EXPECT_NEAR(CGRectGetMaxX(box), 10, 1e-9);
    EXPECT_NEAR(CGRectGetMaxY(box), 10, 1e-9);

    // The same angles walked downward go the long way round.
    CGMutablePathRef longWay = CGPathCreateMutable();
    // Going from (10, 0) to (0, 10) the other way covers three quarters of the circle, through (0,
    // -10) and (-10, 0).
    CGPathAddArc(longWay, nullptr, 0, 0, 10, 0, M_PI / 2, true);
    CGRect longBox = CGPathGetPathBoundingBox(longWay);
    EXPECT_NEAR(CGRectGetMinX(longBox), -10, 1e-9);
    EXPECT_NEAR(CGRectGetMinY(longBox), -10, 1e-9);

    CGMutablePathRef curve = CGPathCreateMutable();
    CGPathMoveToPoint(curve, nullptr, 0, 0);
    CGPathAddCurveToPoint(curve, nullptr, 0, 40, 10, 40, 10, 0);
    // The height along the curve is 120 t (1 - t), which peaks at 30 for t = 1/2, while the
    // control points sit at 40.
    EXPECT_NEAR(CGRectGetMaxY(CGPathGetPathBoundingBox(curve)), 30, 1e-9) << "curve extreme, not its control points";
    EXPECT_NEAR(CGRectGetMaxY(CGPathGetBoundingBox(curve)), 40, 1e-9);
    // An empty path has a null box, not a zero one at the origin.
    EXPECT_TRUE(CGRectIsNull(CGPathGetPathBoundingBox(CGPathCreateMutable())));
}

TEST(Path, ContainmentByBothFillRules)
{
    // A square with a square hole drawn in the same direction: non-zero fills
    // the hole, even-odd leaves it empty.
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathAddRect(path, nullptr, CGRectMake(0, 0, 30, 30));
    CGPathAddRect(path, nullptr, CGRectMake(10, 10, 10, 10));
    struct Case {
        const char* name;
        CGPoint point;
        bool nonZero, evenOdd;
    } cases[] = {
        { "ring", { 5, 5 }, true, true },
        { "hole", { 15, 15 }, true, false },
        { "outside", { 35, 5 }, false, false },
    };
    for (const Case& c : cases) {
        // The last argument selects even-odd. The point in the hole is wound around twice: not
        // zero, so inside, but even, so outside.
        EXPECT_EQ(CGPathContainsPoint(path, nullptr, c.point, false), c.nonZero) << c.name;
        EXPECT_EQ(CGPathContainsPoint(path, nullptr, c.point, true), c.evenOdd) << c.name;
    }
    CGAffineTransform shift = CGAffineTransformMakeTranslation(100, 0);
    // The transform moves the path, not the point: the ring now starts at x = 100, so (105, 5)
    // matches (5, 5).
    EXPECT_TRUE(CGPathContainsPoint(path, &shift, { 105, 5 }, false));
    EXPECT_FALSE(CGPathContainsPoint(nullptr, nullptr, { 0, 0 }, false));
}

TEST(Path, CopiesAreIndependentAndKeepStructure)
{
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, 1, 1);
    CGPathAddArcToPoint(path, nullptr, 20, 1, 20, 20, 5);
    CGPathRef copy = CGPathCreateCopy(path);
    CGPathAddLineToPoint(path, nullptr, 0, 50);
    // The line was added after the copy was taken, so the copy must be exactly one element
    // shorter.
    EXPECT_EQ(copy->elements().size() + 1, path->elements().size());
    EXPECT_FALSE(CGPathEqualToPath(copy, path));

    // Two outlines built by the same calls share a structure, whatever their points.
    CGMutablePathRef other = CGPathCreateMutable();
    CGPathMoveToPoint(other, nullptr, 3, 3);
    CGPathAddArcToPoint(other, nullptr, 40, 3, 40, 40, 9);
    EXPECT_TRUE(copy->hasSameStructure(*other));
    // path has the extra line, so its list of element kinds no longer matches.
    EXPECT_FALSE(path->hasSameStructure(*other));

    CGPathCloseSubpath(other);
    // Closing takes the current point from the end of the arc, (40, 12), back to where the subpath
    // began.
    EXPECT_EQ(other->currentPoint(), CGPointMake(3, 3));
}

TEST(Path, EllipseAndRoundedRectStartNewSubpaths)
{
    CGMutablePathRef path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, 100, 100);
    CGPathAddEllipseInRect(path, nullptr, CGRectMake(0, 0, 20, 10));
    // Without its own move, the ellipse would be joined to (100, 100) by a line.
    EXPECT_EQ(path->elements()[1].type, CGPathElementType::MoveToPoint);
    // Measured on a separate path, since the move to (100, 100) could widen the box.
    CGRect box = CGPathGetPathBoundingBox(CGPathCreateWithEllipseInRect(CGRectMake(0, 0, 20, 10), nullptr));
    EXPECT_NEAR(box.size.width, 20, 1e-9);
    EXPECT_NEAR(box.size.height, 10, 1e-9);
    CGPathRef rounded = CGPathCreateWithRoundedRect(CGRectMake(0, 0, 40, 20), 5, 5, nullptr);
    // The corner's centre is (5, 5). This point is about 6.4 away, beyond the radius of 5, while
    // (5, 0.5) is 4.5 away and inside.
    EXPECT_FALSE(CGPathContainsPoint(rounded, nullptr, { 0.5, 0.5 }, false)) << "the corner is cut";
    EXPECT_TRUE(CGPathContainsPoint(rounded, nullptr, { 5, 0.5 }, false));
}
