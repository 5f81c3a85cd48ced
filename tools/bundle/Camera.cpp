/*
 * Turns yaw and pitch in degrees into three perpendicular unit axes, onto which the header's
 * screen functions project points.
 */
#include "Camera.h"

#include <cmath>
#include <numbers>

Camera::Camera(double yawDegrees, double pitchDegrees)
    : m_pitch(pitchDegrees)
{
    double yaw = yawDegrees * std::numbers::pi / 180.0;
    double pitch = pitchDegrees * std::numbers::pi / 180.0;
    // Exact quarter turns keep the main views free of rounding noise.
    auto clean = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; };
    Vec3 level { clean(std::sin(yaw)), 0, clean(std::cos(yaw)) };
    m_right = { clean(std::cos(yaw)), 0, clean(-std::sin(yaw)) };
    double cp = clean(std::cos(pitch));
    double sp = clean(std::sin(pitch));
    m_towardsViewer = level * cp + Vec3 { 0, sp, 0 };
    m_up = level * -sp + Vec3 { 0, cp, 0 };
}

// Scaling by the radii first makes the vector's length the ellipsoid's reach: direction { 1, 0, 0
// } with radii { 3, 4, 5 } gives 3.
double Camera::halfExtent(Vec3 direction, Vec3 radii)
{
    Vec3 d = scaled(direction, radii);
    return std::sqrt(dot(d, d));
}
