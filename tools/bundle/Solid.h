#pragma once

#include "Tissue.h"
#include "Vec3.h"

// One ellipsoid of the demo model, its axes along the world axes.
struct Solid {
    Vec3 centre;
    Vec3 radii;
    Tissue tissue { Tissue::Skin };
    int legendIndex { 0 };

    Solid mirrored() const
    {
        Solid copy = *this;
        copy.centre.x = -copy.centre.x;
        return copy;
    }
};
