#pragma once

#include "Solid.h"

#include <vector>

class Camera;

struct ContentRect {
    double x { 0 };
    double y { 0 };
    double width { 0 };
    double height { 0 };
};

// Where a part's picture sits in the world: the picture's 480 x 630 content
// units are centred on the part and use one scale on every view, so the same
// solid lands on the same spot of every picture of that part.
class Framing {
public:
    static constexpr double contentWidth = 480;
    static constexpr double contentHeight = 630;

    static Framing fitting(std::vector<Solid> const& solids);

    Vec3 centre() const { return m_centre; }
    double scale() const { return m_scale; }
    double radius() const { return m_radius; }
    double halfHeight() const { return m_halfHeight; }
    double contentX(Camera const&, Vec3) const;
    double contentY(Camera const&, Vec3) const;
    // The projected box of a solid, in content units of this picture.
    ContentRect boxOf(Camera const&, Solid const&) const;
    ContentRect boxOf(Camera const&, std::vector<Solid> const&) const;
    // The rectangle that a picture framed by `inner` takes up in this one.
    ContentRect placementOf(Camera const&, Framing const& inner) const;

private:
    Vec3 m_centre;
    double m_scale { 1 };
    double m_radius { 1 };
    double m_halfHeight { 1 };
};
