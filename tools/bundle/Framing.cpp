/*
 * Fits a set of solids into a fixed-size picture and maps world points, solids and other framings
 * into its content units. fitting finds the centre and one scale; the other methods project
 * through a camera relative to that centre, which therefore lands in the middle of the picture.
 */
#include "Framing.h"

#include "Camera.h"

#include <algorithm>
#include <cmath>

Framing Framing::fitting(std::vector<Solid> const& solids)
{
    Vec3 low { 1e9, 1e9, 1e9 };
    Vec3 high { -1e9, -1e9, -1e9 };
    // The first pass finds the bounding box, whose middle becomes the centre; the second needs
    // that centre to measure how far the solids reach from it.
    for (auto const& solid : solids) {
        low = { std::min(low.x, solid.centre.x - solid.radii.x), std::min(low.y, solid.centre.y - solid.radii.y), std::min(low.z, solid.centre.z - solid.radii.z) };
        high = { std::max(high.x, solid.centre.x + solid.radii.x), std::max(high.y, solid.centre.y + solid.radii.y), std::max(high.z, solid.centre.z + solid.radii.z) };
    }
    Framing framing;
    framing.m_centre = (low + high) * 0.5;
    // The radius around the vertical axis bounds the part on every turntable
    // step, so one scale serves the whole turn.
    double radius = 1e-6;
    // The tiny starting values keep the divisions below defined when there is nothing to measure.
    double halfHeight = 1e-6;
    for (auto const& solid : solids) {
        double dx = solid.centre.x - framing.m_centre.x;
        double dz = solid.centre.z - framing.m_centre.z;
        radius = std::max(radius, std::sqrt(dx * dx + dz * dz) + std::max(solid.radii.x, solid.radii.z));
        halfHeight = std::max(halfHeight, std::fabs(solid.centre.y - framing.m_centre.y) + solid.radii.y);
    }
    framing.m_radius = radius;
    framing.m_halfHeight = halfHeight;
    // The tighter direction decides, and 0.9 leaves a margin. One solid with radii 7, 17, 7.2
    // gives min(240 / 7.2, 315 / 17) = 18.53, so the scale is about 16.68.
    framing.m_scale = 0.9 * std::min(contentWidth / 2 / radius, contentHeight / 2 / halfHeight);
    return framing;
}

double Framing::contentX(Camera const& camera, Vec3 p) const
{
    return contentWidth / 2 + m_scale * (camera.screenX(p) - camera.screenX(m_centre));
}

double Framing::contentY(Camera const& camera, Vec3 p) const
{
    // Subtracted because content y grows downwards: a point with a larger screenY gets a smaller
    // y.
    return contentHeight / 2 - m_scale * (camera.screenY(p) - camera.screenY(m_centre));
}

ContentRect Framing::boxOf(Camera const& camera, Solid const& solid) const
{
    double halfWidth = Camera::halfExtent(camera.right(), solid.radii) * m_scale;
    double halfHeight = Camera::halfExtent(camera.up(), solid.radii) * m_scale;
    double cx = contentX(camera, solid.centre);
    double cy = contentY(camera, solid.centre);
    return { cx - halfWidth, cy - halfHeight, 2 * halfWidth, 2 * halfHeight };
}

ContentRect Framing::boxOf(Camera const& camera, std::vector<Solid> const& solids) const
{
    // The list must hold at least one solid, or these starting values end up in the result.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (auto const& solid : solids) {
        ContentRect box = boxOf(camera, solid);
        left = std::min(left, box.x);
        top = std::min(top, box.y);
        right = std::max(right, box.x + box.width);
        bottom = std::max(bottom, box.y + box.height);
    }
    return { left, top, right - left, bottom - top };
}

ContentRect Framing::placementOf(Camera const& camera, Framing const& inner) const
{
    // Converts the inner picture's units to this one's. With scales 6 and 12 the ratio is 0.5, so
    // the inner picture covers 240 x 315 units, placed by its centre less half that size.
    double ratio = m_scale / inner.m_scale;
    double x = contentWidth / 2 + m_scale * (camera.screenX(inner.m_centre) - camera.screenX(m_centre)) - contentWidth / 2 * ratio;
    double y = contentHeight / 2 - m_scale * (camera.screenY(inner.m_centre) - camera.screenY(m_centre)) - contentHeight / 2 * ratio;
    return { x, y, contentWidth * ratio, contentHeight * ratio };
}
