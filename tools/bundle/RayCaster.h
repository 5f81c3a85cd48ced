#pragma once

#include "Solid.h"

#include <cstdint>
#include <vector>

class Framing;
struct Pose;

// Draws shaded solids by casting one ray per pixel (four at outlines), so
// sections are true cuts through the solids and nothing needs sorting.
// Composites over the pixels already in the buffer (Cairo's premultiplied
// ARGB32, one uint32 per pixel).
class RayCaster {
public:
    RayCaster(std::vector<Solid> const& solids, Framing const& framing, Pose const& pose, int width, int height);

    void castOnto(std::uint32_t* pixels, int strideInPixels) const;

private:
    struct Shade {
        double r { 0 };
        double g { 0 };
        double b { 0 };
        double a { 0 };
        int id { -1 };
    };
    struct Prepared {
        Solid solid;
        // The ray in the solid's unit-sphere space is a + b * depth, with
        // a = screenX * right + screenY * up - centre (all per radius).
        Vec3 unitRight;
        Vec3 unitUp;
        Vec3 centre;
        Vec3 direction;
        Vec3 inverseSquares;
        double directionSquare { 0 };
        int left { 0 };
        int top { 0 };
        int right { 0 };
        int bottom { 0 };
    };

    Shade shadeAt(double px, double py) const;
    Shade surfaceColour(Prepared const&, Vec3 normal, bool cutFace, double px, double py) const;

    std::vector<Prepared> m_solids;
    std::vector<std::vector<int>> m_rows;
    Framing const& m_framing;
    Pose const& m_pose;
    int m_width { 0 };
    int m_height { 0 };
    double m_unitsPerPixelX { 1 };
    double m_unitsPerPixelY { 1 };
};
