#pragma once

#include <cmath>

// The small vector type of the demo model: world units are centimetres,
// x to the figure's left, y up, z towards the front.
struct Vec3 {
    double x { 0 };
    double y { 0 };
    double z { 0 };
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
inline Vec3 operator*(Vec3 a, double s) { return { a.x * s, a.y * s, a.z * s }; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 scaled(Vec3 a, Vec3 b) { return { a.x * b.x, a.y * b.y, a.z * b.z }; }
inline Vec3 normalized(Vec3 a)
{
    double length = std::sqrt(dot(a, a));
    return length > 0 ? a * (1.0 / length) : a;
}
