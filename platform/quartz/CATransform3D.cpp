/*
 * Builds, combines, inverts and blends 4 x 4 transforms. Products, inverses and element-wise
 * blends go through a plain array form so they can be written as loops over rows and columns.
 * Interpolation splits two flat transforms into parts, blends each part and recomposes the result;
 * when either end is not flat it blends the sixteen entries instead. Decompose and Recompose are a
 * pair: the order of rotation, skew and scale in one must match the other.
 */
#include "platform/quartz/CATransform3D.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

using Matrix = std::array<std::array<CGFloat, 4>, 4>;

Matrix toMatrix(const CATransform3D& t)
{
    return { { { t.m11, t.m12, t.m13, t.m14 },
        { t.m21, t.m22, t.m23, t.m24 },
        { t.m31, t.m32, t.m33, t.m34 },
        { t.m41, t.m42, t.m43, t.m44 } } };
}

CATransform3D fromMatrix(const Matrix& m)
{
    return { m[0][0], m[0][1], m[0][2], m[0][3],
        m[1][0], m[1][1], m[1][2], m[1][3],
        m[2][0], m[2][1], m[2][2], m[2][3],
        m[3][0], m[3][1], m[3][2], m[3][3] };
}

// Maps the plane z = 0 onto itself with no perspective: the case the layer
// tree draws and the one whose parts can be blended.
bool isFlat(const CATransform3D& t)
{
    // The comparisons are exact, so even a tiny rounding residue in these entries makes a
    // transform count as not flat. m33 and m43 are left out on purpose of the check: a z scale or
    // z shift can still be blended as a part.
    return t.m13 == 0 && t.m23 == 0 && t.m31 == 0 && t.m32 == 0
        && t.m14 == 0 && t.m24 == 0 && t.m34 == 0 && t.m44 == 1;
}

// The fraction is not clamped: from 0 to 10 at 1.5 gives 15, which lets a blend overshoot its
// ends.
CGFloat lerp(CGFloat from, CGFloat to, CGFloat fraction) { return from + (to - from) * fraction; }

}

bool CATransform3DIsIdentity(const CATransform3D& t) { return t == CATransform3DIdentity; }

bool CATransform3DEqualToTransform(const CATransform3D& a, const CATransform3D& b) { return a == b; }

CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz)
{
    // A default-constructed transform is the identity, so only the entries that differ are written
    // here and in the other makers.
    CATransform3D t;
    t.m41 = tx;
    t.m42 = ty;
    t.m43 = tz;
    return t;
}

CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz)
{
    CATransform3D t;
    t.m11 = sx;
    t.m22 = sy;
    t.m33 = sz;
    return t;
}

CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z)
{
    // The formula below needs a unit axis, so the axis is normalised first; a zero one would
    // divide by zero. With a quarter turn about z, c is 0 and s is 1, giving m12 = 1 and m21 = -1,
    // so the point (1, 0) goes to (0, 1).
    CGFloat length = std::sqrt(x * x + y * y + z * z);
    if (length == 0)
        return CATransform3DIdentity;
    x /= length;
    y /= length;
    z /= length;
    CGFloat c = std::cos(angle);
    CGFloat s = std::sin(angle);
    CGFloat k = 1 - c;
    CATransform3D t;
    t.m11 = c + k * x * x;
    t.m12 = k * x * y + s * z;
    t.m13 = k * x * z - s * y;
    t.m21 = k * x * y - s * z;
    t.m22 = c + k * y * y;
    t.m23 = k * y * z + s * x;
    t.m31 = k * x * z + s * y;
    t.m32 = k * y * z - s * x;
    t.m33 = c + k * z * z;
    return t;
}

CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b)
{
    Matrix ma = toMatrix(a);
    Matrix mb = toMatrix(b);
    // Must start at zero because the loop accumulates into it. Order matters in the product:
    // scaling by 2 and then translating by 10 takes x = 3 to 16, while the reverse order takes it
    // to 26.
    Matrix r {};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            for (int i = 0; i < 4; ++i)
                r[row][column] += ma[row][i] * mb[i][column];
    return fromMatrix(r);
}

CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz)
{
    // The offset is measured in t's own coordinates: translating a scale by 2 with tx = 5 yields
    // m41 = 10.
    return CATransform3DConcat(CATransform3DMakeTranslation(tx, ty, tz), t);
}

CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz)
{
    return CATransform3DConcat(CATransform3DMakeScale(sx, sy, sz), t);
}

CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y, CGFloat z)
{
    return CATransform3DConcat(CATransform3DMakeRotation(angle, x, y, z), t);
}

CATransform3D CATransform3DInvert(const CATransform3D& t)
{
    // Gauss-Jordan elimination with partial pivoting on [m | I].
    Matrix m = toMatrix(t);
    // Every row operation done on m is repeated on this matrix, so when m has become the identity
    // this one holds the inverse.
    Matrix inverse = toMatrix(CATransform3DIdentity);
    for (int column = 0; column < 4; ++column) {
        // Choosing the largest remaining entry avoids dividing by a zero or very small one when
        // another row can serve.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(m[row][column]) > std::fabs(m[pivot][column]))
                pivot = row;
        // The limit is absolute, not relative to the other entries, so a scale of 1e-13 on one
        // axis already counts as singular. The caller gets no separate sign of failure.
        if (std::fabs(m[pivot][column]) < 1e-12)
            return t;
        std::swap(m[pivot], m[column]);
        std::swap(inverse[pivot], inverse[column]);
        // Copied out first, because the loop overwrites this entry with 1 while later columns
        // still need the divisor.
        CGFloat scale = m[column][column];
        for (int i = 0; i < 4; ++i) {
            m[column][i] /= scale;
            inverse[column][i] /= scale;
        }
        // Clears the column above as well as below the pivot, so no back substitution is needed
        // afterwards.
        for (int row = 0; row < 4; ++row) {
            if (row == column)
                continue;
            CGFloat factor = m[row][column];
            for (int i = 0; i < 4; ++i) {
                m[row][i] -= factor * m[column][i];
                inverse[row][i] -= factor * inverse[column][i];
            }
        }
    }
    return fromMatrix(inverse);
}

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& a)
{
    CATransform3D t;
    t.m11 = a.a;
    t.m12 = a.b;
    t.m21 = a.c;
    t.m22 = a.d;
    t.m41 = a.tx;
    t.m42 = a.ty;
    return t;
}

// Stricter than isFlat: a z scale or z shift has no place in a 2D affine transform and would be
// lost.
bool CATransform3DIsAffine(const CATransform3D& t) { return isFlat(t) && t.m33 == 1 && t.m43 == 0; }

CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t)
{
    // Copies the six entries without checking, so call CATransform3DIsAffine first if nothing may
    // be dropped.
    return { t.m11, t.m12, t.m21, t.m22, t.m41, t.m42 };
}

CATransform3DParts CATransform3DDecompose(const CATransform3D& t)
{
    // In column terms the plane part is A = R(rotation) * Rest * S(scaleX, scaleY)
    // with A's columns (a, b) and (c, d). A mirror is kept as a negative scale
    // rather than a half turn, so mirroring and back never spins the picture.
    CATransform3DParts parts;
    parts.translationX = t.m41;
    parts.translationY = t.m42;
    parts.translationZ = t.m43;
    parts.scaleZ = t.m33;
    CGFloat a = t.m11, b = t.m12, c = t.m21, d = t.m22;
    CGFloat scaleX = std::hypot(a, b);
    // A negative determinant means a mirror, and comparing a with d decides which axis carries the
    // minus sign. For (a, d) = (-1, 1) scaleX becomes -1 and the rotation is zero; for (1, -1)
    // scaleX stays 1 and scaleY comes out as -1.
    if (a * d - b * c < 0 && a < d)
        scaleX = -scaleX;
    CGFloat cosine = 1, sine = 0;
    if (scaleX != 0) {
        parts.rotation = std::atan2(b / scaleX, a / scaleX);
        cosine = std::cos(parts.rotation);
        sine = std::sin(parts.rotation);
    }
    // R(-rotation) * A: the first column becomes (scaleX, 0).
    CGFloat r12 = cosine * c + sine * d;
    CGFloat r22 = -sine * c + cosine * d;
    parts.scaleX = scaleX;
    parts.scaleY = r22;
    if (scaleX == 0) {
        // Nothing is left of the x axis to measure the turn by; keep the y column as it is.
        parts.scaleY = std::hypot(c, d);
    }
    // The skew is stored relative to scaleY because Recompose multiplies it back. With a = 1, b =
    // 0, c = 2, d = 4, r12 is 2 and r22 is 4, so rest21 is 0.5 and Recompose gets c = 0.5 * 4 = 2.
    if (r22 != 0 && scaleX != 0)
        parts.rest21 = r12 / r22;
    return parts;
}

CATransform3D CATransform3DRecompose(const CATransform3DParts& parts)
{
    CGFloat cosine = std::cos(parts.rotation);
    CGFloat sine = std::sin(parts.rotation);
    // Rest in column terms is [[rest11, rest21], [rest12, rest22]] (rows of the
    // row-vector matrix are its columns).
    CGFloat n00 = parts.rest11 * parts.scaleX, n01 = parts.rest21 * parts.scaleY;
    CGFloat n10 = parts.rest12 * parts.scaleX, n11 = parts.rest22 * parts.scaleY;
    // Entries not assigned below keep their identity values, so the result is always flat.
    CATransform3D t;
    t.m11 = cosine * n00 - sine * n10; // a
    t.m12 = sine * n00 + cosine * n10; // b
    t.m21 = cosine * n01 - sine * n11; // c
    t.m22 = sine * n01 + cosine * n11; // d
    t.m33 = parts.scaleZ;
    t.m41 = parts.translationX;
    t.m42 = parts.translationY;
    t.m43 = parts.translationZ;
    return t;
}

CATransform3D CATransform3DInterpolate(const CATransform3D& from, const CATransform3D& to, CGFloat fraction)
{
    if (!isFlat(from) || !isFlat(to)) {
        Matrix a = toMatrix(from);
        Matrix b = toMatrix(to);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                a[row][column] = lerp(a[row][column], b[row][column], fraction);
        return fromMatrix(a);
    }
    CATransform3DParts p = CATransform3DDecompose(from);
    CATransform3DParts q = CATransform3DDecompose(to);
    // Turn the short way round.
    constexpr CGFloat pi = std::numbers::pi;
    // Both angles come from atan2 and lie within half a turn of zero, so adding one full turn is
    // enough. From 170 to -170 degrees the second becomes 190, and halfway is 180 rather than 0.
    if (q.rotation - p.rotation > pi)
        p.rotation += 2 * pi;
    else if (p.rotation - q.rotation > pi)
        q.rotation += 2 * pi;
    CATransform3DParts r;
    r.translationX = lerp(p.translationX, q.translationX, fraction);
    r.translationY = lerp(p.translationY, q.translationY, fraction);
    r.translationZ = lerp(p.translationZ, q.translationZ, fraction);
    r.scaleX = lerp(p.scaleX, q.scaleX, fraction);
    r.scaleY = lerp(p.scaleY, q.scaleY, fraction);
    r.scaleZ = lerp(p.scaleZ, q.scaleZ, fraction);
    r.rotation = lerp(p.rotation, q.rotation, fraction);
    r.rest11 = lerp(p.rest11, q.rest11, fraction);
    r.rest12 = lerp(p.rest12, q.rest12, fraction);
    r.rest21 = lerp(p.rest21, q.rest21, fraction);
    r.rest22 = lerp(p.rest22, q.rest22, fraction);
    return CATransform3DRecompose(r);
}
