#pragma once

#include "platform/graphics/CGAffineTransform.h"

// A 4 x 4 homogeneous transform with the platform's row-vector convention:
// a point (x, y, z, 1) is multiplied from the left, so the translation sits in
// m41, m42, m43 and Concat(a, b) applies a first, then b.
struct CATransform3D {
    CGFloat m11 { 1 }, m12 { 0 }, m13 { 0 }, m14 { 0 };
    CGFloat m21 { 0 }, m22 { 1 }, m23 { 0 }, m24 { 0 };
    CGFloat m31 { 0 }, m32 { 0 }, m33 { 1 }, m34 { 0 };
    CGFloat m41 { 0 }, m42 { 0 }, m43 { 0 }, m44 { 1 };
    bool operator==(const CATransform3D&) const = default;
};

inline constexpr CATransform3D CATransform3DIdentity {};

bool CATransform3DIsIdentity(const CATransform3D& t);
bool CATransform3DEqualToTransform(const CATransform3D& a, const CATransform3D& b);

CATransform3D CATransform3DMakeTranslation(CGFloat tx, CGFloat ty, CGFloat tz);
CATransform3D CATransform3DMakeScale(CGFloat sx, CGFloat sy, CGFloat sz);
// Turns by angle (radians) about the axis (x, y, z); a zero axis gives the identity.
CATransform3D CATransform3DMakeRotation(CGFloat angle, CGFloat x, CGFloat y, CGFloat z);

// Each applies the new step before t: Translate(t, ...) == Concat(MakeTranslation(...), t).
CATransform3D CATransform3DTranslate(const CATransform3D& t, CGFloat tx, CGFloat ty, CGFloat tz);
CATransform3D CATransform3DScale(const CATransform3D& t, CGFloat sx, CGFloat sy, CGFloat sz);
CATransform3D CATransform3DRotate(const CATransform3D& t, CGFloat angle, CGFloat x, CGFloat y, CGFloat z);
// a then b.
CATransform3D CATransform3DConcat(const CATransform3D& a, const CATransform3D& b);
// A singular transform is returned unchanged.
CATransform3D CATransform3DInvert(const CATransform3D& t);

CATransform3D CATransform3DMakeAffineTransform(const CGAffineTransform& t);
// True when the transform maps the plane z = 0 onto itself without perspective.
bool CATransform3DIsAffine(const CATransform3D& t);
// The part of the transform that acts on the plane z = 0 (perspective dropped).
CGAffineTransform CATransform3DGetAffineTransform(const CATransform3D& t);

// The transform a fraction of the way from `from` to `to`. Flat transforms are
// split into translation, rotation, scale and skew and each part is blended, so
// a half-way rotation stays a rotation instead of shrinking through the middle;
// other transforms blend element by element.
CATransform3D CATransform3DInterpolate(const CATransform3D& from, const CATransform3D& to, CGFloat fraction);

// Reading and replacing the parts the key paths "transform.scale",
// "transform.rotation" and "transform.translation" name.
struct CATransform3DParts {
    CGFloat translationX { 0 }, translationY { 0 }, translationZ { 0 };
    CGFloat scaleX { 1 }, scaleY { 1 }, scaleZ { 1 };
    CGFloat rotation { 0 };
    // What is left after rotation and scale are taken out (skew), row by row.
    CGFloat rest11 { 1 }, rest12 { 0 }, rest21 { 0 }, rest22 { 1 };
};
CATransform3DParts CATransform3DDecompose(const CATransform3D& t);
CATransform3D CATransform3DRecompose(const CATransform3DParts& parts);
