#pragma once

#include "DemoContent.h"
#include "Framing.h"

#include <map>
#include <vector>

class Camera;

// Where each part lies in its parent's picture: the framing of every
// picture and the zoom and hit rectangles of each sub-part, all projected
// from the same solids the pictures are drawn from.
class PartTree {
public:
    struct Placement {
        PartSpec const* child { nullptr };
        ContentRect zoomout;
        ContentRect hitarea;
    };

    explicit PartTree(PartSpec const& root);

    PartSpec const* parentOf(PartSpec const&) const;
    // The part whose picture a layer lies on (the part itself when plain).
    PartSpec const& basePartOf(PartSpec const&) const;
    Framing const& framingOf(PartSpec const&) const;
    // What a part's own pictures show: its solids and those of its plain
    // sub-parts, with the mirrored twins of mirrored sub-parts.
    std::vector<Solid> const& pictureSolidsOf(PartSpec const&) const;
    // Plain sub-parts on one camera, sibling hit areas kept apart and inside
    // the parent's frame.
    std::vector<Placement> placementsIn(PartSpec const& parent, Camera const&) const;
    // The depth of a part in the tree (root 0).
    int depthOf(PartSpec const&) const;

private:
    void index(PartSpec const& part, PartSpec const* parent, int depth);
    static std::vector<Solid> subtreeSolids(PartSpec const&);

    std::map<PartSpec const*, PartSpec const*> m_parents;
    std::map<PartSpec const*, int> m_depths;
    std::map<PartSpec const*, std::vector<Solid>> m_pictureSolids;
    std::map<PartSpec const*, Framing> m_framings;
};
