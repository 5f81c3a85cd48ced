#pragma once

#include "Vec3.h"

// An orthographic camera turning around the figure's vertical axis (yaw, the
// turntable) and tilting up or down (pitch, the superior and inferior views).
class Camera {
public:
    Camera(double yawDegrees, double pitchDegrees);

    Vec3 right() const { return m_right; }
    Vec3 up() const { return m_up; }
    Vec3 towardsViewer() const { return m_towardsViewer; }
    double pitchDegrees() const { return m_pitch; }

    double screenX(Vec3 p) const { return dot(p, m_right); }
    double screenY(Vec3 p) const { return dot(p, m_up); }
    // Half the extent of an axis-aligned ellipsoid along a screen direction.
    static double halfExtent(Vec3 direction, Vec3 radii);

private:
    double m_pitch { 0 };
    Vec3 m_right;
    Vec3 m_up;
    Vec3 m_towardsViewer;
};
