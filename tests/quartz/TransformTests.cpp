/*
 * Checks the layer transform arithmetic (concatenation, rotation, inversion, flat conversion,
 * interpolation, decomposition) and the timing curves. The first test pushes a point through a
 * transform by flattening it to its 2D form. Tests that need the whole matrix walk its sixteen
 * elements from m11 as one array and compare them within a tolerance. Expected values are worked
 * out by hand or built with the same Make functions. No test leaves state behind, so they can run
 * in any order.
 */
#include "platform/quartz/CATransform3D.h"
#include "platform/quartz/CAMediaTimingFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Takes p through the 2D part of t only. Depth and perspective do not reach the result, so this
// suits transforms that stay flat.
CGPoint apply(const CATransform3D& t, CGPoint p)
{
    return CGPointApplyAffineTransform(p, CATransform3DGetAffineTransform(t));
}

void expectNear(CGPoint actual, CGPoint expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

}

TEST(CATransform3D, ConcatAppliesTheFirstTransformFirst)
{
    auto scale = CATransform3DMakeScale(2, 3, 1);
    auto move = CATransform3DMakeTranslation(10, 20, 0);
    // Scaling first gives 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23. In the other order the offset is
    // scaled as well: (1 + 10) * 2 = 22 and (1 + 20) * 3 = 63.
    expectNear(apply(CATransform3DConcat(scale, move), { 1, 1 }), { 12, 23 });
    expectNear(apply(CATransform3DConcat(move, scale), { 1, 1 }), { 22, 63 });
    // Scale(t, ...) scales before t, as Translate and Rotate do.
    expectNear(apply(CATransform3DScale(move, 2, 3, 1), { 1, 1 }), { 12, 23 });
    expectNear(apply(CATransform3DTranslate(scale, 10, 20, 0), { 1, 1 }), { 22, 63 });
}

TEST(CATransform3D, RotationAboutZMatchesTheFlatRotation)
{
    double angle = 0.7;
    auto rotation = CATransform3DMakeRotation(angle, 0, 0, 1);
    EXPECT_TRUE(CATransform3DIsAffine(rotation));
    CGAffineTransform flat = CGAffineTransformMakeRotation(angle);
    CGAffineTransform fromLayer = CATransform3DGetAffineTransform(rotation);
    EXPECT_NEAR(fromLayer.a, flat.a, 1e-12);
    EXPECT_NEAR(fromLayer.b, flat.b, 1e-12);
    EXPECT_NEAR(fromLayer.c, flat.c, 1e-12);
    EXPECT_NEAR(fromLayer.d, flat.d, 1e-12);
    // An axis of zero length has no direction to turn about, so the result has to be the identity
    // whatever the angle.
    EXPECT_TRUE(CATransform3DIsIdentity(CATransform3DMakeRotation(1, 0, 0, 0)));
}

TEST(CATransform3D, InvertUndoesAndLeavesSingularTransformsAlone)
{
    // The axis (1, 1, 0) is not of unit length and lies off the coordinate axes, so the inverse
    // has to cope with a rotation that mixes x, y and z as well as with the offset.
    auto t = CATransform3DRotate(CATransform3DMakeTranslation(5, -3, 2), 0.4, 1, 1, 0);
    auto identity = CATransform3DConcat(t, CATransform3DInvert(t));
    // Indexing from m11 relies on the sixteen CGFloat members lying next to each other in
    // declaration order.
    const CGFloat* m = &identity.m11;
    const CGFloat* e = &CATransform3DIdentity.m11;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], e[i], 1e-12) << i;
    // Two zero scales make the determinant 0, so no inverse exists. The input has to come back
    // untouched, which is why the comparison is exact.
    auto flat = CATransform3DMakeScale(0, 0, 1);
    EXPECT_EQ(CATransform3DInvert(flat), flat);
}

TEST(CATransform3D, AffineRoundTrip)
{
    // Six different values, so that any two elements swapped on the way through would show.
    CGAffineTransform t = CGAffineTransformMake(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(CATransform3DGetAffineTransform(CATransform3DMakeAffineTransform(t)), t);
    // Turning about x puts sine terms into the z row and column, which a flat transform has no
    // room for.
    EXPECT_FALSE(CATransform3DIsAffine(CATransform3DMakeRotation(0.3, 1, 0, 0)));
}

// Blending element by element would fail the quarter turn: half way the first row would be (0.5,
// 0.5), of length about 0.71, so the picture would shrink while turning.
TEST(CATransform3D, InterpolationBlendsPartsNotElements)
{
    struct Case {
        const char* name;
        CATransform3D from, to;
        double fraction;
        CATransform3D expected;
    };
    const double pi = std::numbers::pi;
    // Half way from 0.5 to 1.2 is 0.85, and a quarter of the way from 1 to 0 is 0.75. The short
    // way from 135 to -135 degrees is 90 degrees through 180, so its middle is a half turn and not
    // the identity.
    Case cases[] = {
        { "uniform scale", CATransform3DMakeScale(0.5, 0.5, 1), CATransform3DMakeScale(1.2, 1.2, 1), 0.5,
            CATransform3DMakeScale(0.85, 0.85, 1) },
        { "a quarter turn stays a turn at half way", CATransform3DIdentity, CATransform3DMakeRotation(pi / 2, 0, 0, 1), 0.5,
            CATransform3DMakeRotation(pi / 4, 0, 0, 1) },
        { "mirror flips through a zero width, not a half turn", CATransform3DIdentity, CATransform3DMakeScale(-1, 1, 1), 0.5,
            CATransform3DMakeScale(0, 1, 1) },
        { "turns the short way round", CATransform3DMakeRotation(3 * pi / 4, 0, 0, 1), CATransform3DMakeRotation(-3 * pi / 4, 0, 0, 1), 0.5,
            CATransform3DMakeRotation(pi, 0, 0, 1) },
        { "scale to nothing", CATransform3DIdentity, CATransform3DMakeScale(0, 0, 1), 0.25, CATransform3DMakeScale(0.75, 0.75, 1) },
        { "translation with scale", CATransform3DMakeTranslation(10, 0, 0), CATransform3DScale(CATransform3DMakeTranslation(20, 10, 0), 2, 2, 1), 0.5,
            CATransform3DScale(CATransform3DMakeTranslation(15, 5, 0), 1.5, 1.5, 1) },
    };
    for (const auto& c : cases) {
        auto actual = CATransform3DInterpolate(c.from, c.to, c.fraction);
        const CGFloat* a = &actual.m11;
        const CGFloat* e = &c.expected.m11;
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a[i], e[i], 1e-9) << c.name << " element " << i;
    }
}

TEST(CATransform3D, DecomposeRecomposeKeepsSkew)
{
    // The rows (1, 0) and (0.5, 2) are not perpendicular, so rotation, scale and translation alone
    // could not rebuild this matrix.
    CATransform3D skewed = CATransform3DMakeAffineTransform(CGAffineTransformMake(1, 0, 0.5, 2, 3, 4));
    auto back = CATransform3DRecompose(CATransform3DDecompose(skewed));
    const CGFloat* a = &back.m11;
    const CGFloat* e = &skewed.m11;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], e[i], 1e-9) << i;
}

TEST(CAMediaTimingFunction, NamedCurves)
{
    auto linear = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear);
    auto easeInOut = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
    auto easeIn = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn);
    for (double x : { 0.0, 0.3, 0.5, 1.0 })
        EXPECT_NEAR(linear->evaluate(x), x, 1e-9);
    EXPECT_NEAR(easeInOut->evaluate(0), 0, 1e-9);
    EXPECT_NEAR(easeInOut->evaluate(1), 1, 1e-9);
    EXPECT_NEAR(easeInOut->evaluate(0.5), 0.5, 1e-6);
    // Symmetric, slow at both ends.
    EXPECT_NEAR(easeInOut->evaluate(0.2) + easeInOut->evaluate(0.8), 1, 1e-6);
    EXPECT_LT(easeInOut->evaluate(0.2), 0.2);
    EXPECT_LT(easeIn->evaluate(0.5), 0.5);
    EXPECT_NEAR(easeIn->evaluate(0.5), 0.3153, 1e-3);
    // With these control points x = t^3 and y = 1 - (1 - t)^3. At x = 0.1, t is about 0.46 and y
    // about 0.85, well past the middle.
    auto custom = CAMediaTimingFunction::functionWithControlPoints(0, 1, 0, 1);
    EXPECT_GT(custom->evaluate(0.1), 0.5);
}
