/*
 * Pins down the arithmetic of the rectangle functions and the affine transforms with small values
 * worked out by hand. Exact comparisons serve where the expected numbers come out clean, and
 * tolerances take over where rotations bring in rounding. The tests share no state and can run in
 * any order.
 */
#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares the fields as stored, so a flipped rectangle covering the same area fails here, unlike
// with CGRectEqualToRect.
void expectRectNear(CGRect actual, CGRect expected)
{
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

}

TEST(Geometry, RectangleEdgesUseTheStandardizedRectangle)
{
    // Width -4 from x 10 spans 6 to 10, and height -6 from y 20 spans 14 to 20, with its middle at
    // 17.
    CGRect flipped = CGRectMake(10, 20, -4, -6);
    EXPECT_EQ(CGRectGetMinX(flipped), 6);
    EXPECT_EQ(CGRectGetMaxX(flipped), 10);
    EXPECT_EQ(CGRectGetMinY(flipped), 14);
    EXPECT_EQ(CGRectGetMaxY(flipped), 20);
    EXPECT_EQ(CGRectGetMidY(flipped), 17);
    EXPECT_TRUE(CGRectEqualToRect(flipped, CGRectMake(6, 14, 4, 6)));
}

TEST(Geometry, ContainmentIncludesMinimumEdgesOnly)
{
    // The range is half open, so a point on the border shared by two adjacent rectangles belongs
    // to just one of them.
    struct Case {
        const char* name;
        CGPoint point;
        bool inside;
    } cases[] = {
        { "origin corner", { 0, 0 }, true },
        { "inside", { 5, 5 }, true },
        { "max x edge", { 10, 5 }, false },
        { "max y edge", { 5, 10 }, false },
        { "left of it", { -0.001, 5 }, false },
    };
    CGRect r = CGRectMake(0, 0, 10, 10);
    for (const Case& c : cases)
        EXPECT_EQ(CGRectContainsPoint(r, c.point), c.inside) << c.name;
    EXPECT_FALSE(CGRectContainsPoint(CGRectNull, { 0, 0 }));
    // The inner rectangle may reach the outer maximum edge (2 + 8 = 10), although a point there is
    // outside. Width 9 reaches 11 and fails.
    EXPECT_TRUE(CGRectContainsRect(r, CGRectMake(2, 2, 8, 8)));
    EXPECT_FALSE(CGRectContainsRect(r, CGRectMake(2, 2, 9, 8)));
}

TEST(Geometry, IntersectionUnionAndNull)
{
    CGRect a = CGRectMake(0, 0, 10, 10);
    EXPECT_TRUE(CGRectEqualToRect(CGRectIntersection(a, CGRectMake(5, 5, 10, 10)), CGRectMake(5, 5, 5, 5)));
    EXPECT_TRUE(CGRectIsNull(CGRectIntersection(a, CGRectMake(20, 0, 1, 1))));
    EXPECT_FALSE(CGRectIntersectsRect(a, CGRectMake(10, 0, 5, 5))) << "touching edges do not intersect";
    EXPECT_TRUE(CGRectIntersectsRect(a, CGRectMake(9.5, 0, 5, 5)));
    // The union spans x 0 to 21 and y -5 to 10, hence height 15.
    EXPECT_TRUE(CGRectEqualToRect(CGRectUnion(a, CGRectMake(20, -5, 1, 1)), CGRectMake(0, -5, 21, 15)));
    EXPECT_TRUE(CGRectEqualToRect(CGRectUnion(CGRectNull, a), a));
    EXPECT_TRUE(CGRectIsEmpty(CGRectNull));
    // Null counts as empty but differs from the zero rectangle, so callers can tell "no rectangle"
    // from "no area".
    EXPECT_FALSE(CGRectEqualToRect(CGRectNull, CGRectZero));
}

TEST(Geometry, InsetIntegralAndStrings)
{
    EXPECT_TRUE(CGRectEqualToRect(CGRectInset(CGRectMake(0, 0, 10, 10), 2, 3), CGRectMake(2, 3, 6, 4)));
    // Taking 6 from both sides of a width of 10 leaves -2, which gives null instead of a flipped
    // rectangle.
    EXPECT_TRUE(CGRectIsNull(CGRectInset(CGRectMake(0, 0, 10, 10), 6, 0)));
    // Edges are rounded outward: y runs from 1.2 to 106.2667, which becomes 1 to 107, hence height
    // 106.
    EXPECT_TRUE(CGRectEqualToRect(CGRectIntegral(CGRectMake(0.5, 1.2, 10, 105.0667)), CGRectMake(0, 1, 11, 106)));
    EXPECT_TRUE(CGRectEqualToRect(CGRectFromString("{{1, 2.5}, {30, -4}}"), CGRectMake(1, 2.5, 30, -4)));
    EXPECT_TRUE(CGRectEqualToRect(CGRectFromString("garbage"), CGRectZero));
    EXPECT_EQ(NSStringFromCGRect(CGRectMake(1, 2.5, 30, 4)), "{{1, 2.5}, {30, 4}}");
    // The text must carry enough digits for 1/3 to compare equal after parsing.
    EXPECT_TRUE(CGRectEqualToRect(CGRectFromString(NSStringFromCGRect(CGRectMake(0.1, 1.0 / 3, 7, 8))), CGRectMake(0.1, 1.0 / 3, 7, 8)));
}

TEST(AffineTransform, BuildersApplyTheNewStepFirst)
{
    // Translate then scale: the point is scaled first, then moved.
    CGAffineTransform t = CGAffineTransformScale(CGAffineTransformMakeTranslation(10, 20), 2, 3);
    // (1, 1) scales to (2, 3) and moves to (12, 23). The other order would give (22, 63).
    CGPoint p = CGPointApplyAffineTransform({ 1, 1 }, t);
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 23);

    // Concat applies its first argument first, so the scale comes first here as well.
    CGAffineTransform concat = CGAffineTransformConcat(CGAffineTransformMakeScale(2, 3), CGAffineTransformMakeTranslation(10, 20));
    EXPECT_TRUE(CGAffineTransformEqualToTransform(concat, t));
}

TEST(AffineTransform, RotationTurnsXTowardY)
{
    CGPoint p = CGPointApplyAffineTransform({ 1, 0 }, CGAffineTransformMakeRotation(M_PI / 2));
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST(AffineTransform, InvertUndoesAndSingularStaysUnchanged)
{
    // The mirroring scale makes the determinant -2, so the inverse also has to undo a flip.
    CGAffineTransform t = CGAffineTransformRotate(CGAffineTransformMakeTranslation(5, -7), 0.3);
    t = CGAffineTransformScale(t, -1, 2);
    CGPoint back = CGPointApplyAffineTransform(CGPointApplyAffineTransform({ 3, 4 }, t), CGAffineTransformInvert(t));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, 4, 1e-12);
    // A zero scale gives determinant 0, so no inverse exists and the input comes back.
    CGAffineTransform singular = CGAffineTransformMakeScale(0, 1);
    EXPECT_TRUE(CGAffineTransformEqualToTransform(CGAffineTransformInvert(singular), singular));
}

TEST(AffineTransform, RectGetsTheBoundingBoxOfItsCorners)
{
    // The quarter turn maps (x, y) to (-y, x), so the height of 20 becomes x from -20 to 0.
    expectRectNear(CGRectApplyAffineTransform(CGRectMake(0, 0, 10, 20), CGAffineTransformMakeRotation(M_PI / 2)), CGRectMake(-20, 0, 20, 10));
    expectRectNear(CGRectApplyAffineTransform(CGRectMake(1, 1, 2, 2), CGAffineTransformMakeScale(-1, 1)), CGRectMake(-3, 1, 2, 2));
    // A size has no position, so the translation must not affect it.
    CGSize s = CGSizeApplyAffineTransform({ 10, 5 }, CGAffineTransformMakeTranslation(100, 100));
    EXPECT_EQ(s, CGSizeMake(10, 5));
}
