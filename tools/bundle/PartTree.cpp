/*
 * Walks the part tree once in the constructor and stores, for each part, its parent, its depth and
 * the solids its picture shows. Framings are then fitted for plain parts only, and a layer borrows
 * the framing of its nearest plain ancestor. placementsIn() projects the plain children through
 * the parent's framing and trims their hit areas. The maps are keyed by the address of each
 * PartSpec, so the tree must outlive this object and its parts must not move.
 */
#include "PartTree.h"

#include "Camera.h"

#include <algorithm>
#include <cmath>

PartTree::PartTree(PartSpec const& root)
{
    index(root, nullptr, 0);
    // This runs after index() because a framing is fitted to the full set of solids, sub-parts and
    // twins included.
    for (auto const& [part, solids] : m_pictureSolids)
        if (part->isPlain())
            m_framings[part] = Framing::fitting(solids);
}

void PartTree::index(PartSpec const& part, PartSpec const* parent, int depth)
{
    m_parents[&part] = parent;
    m_depths[&part] = depth;
    std::vector<Solid> solids = part.solids;
    // A layer keeps only its own solids, while a plain part also gathers those of its plain
    // children.
    if (part.isPlain()) {
        for (auto const& child : part.children) {
            if (!child.isPlain())
                continue;
            auto own = subtreeSolids(child);
            solids.insert(solids.end(), own.begin(), own.end());
            if (child.inverse)
                for (auto const& solid : own)
                    solids.push_back(solid.mirrored());
        }
    }
    m_pictureSolids[&part] = std::move(solids);
    for (auto const& child : part.children)
        index(child, &part, depth + 1);
}

// Leaves out the twin of `part` itself, which the caller adds if it needs one. A child with 2
// solids and a mirrored grandchild of 1 gives 2 + 1 + 1 = 4, and a mirrored child then adds 4 more
// to its parent, 8 in all.
std::vector<Solid> PartTree::subtreeSolids(PartSpec const& part)
{
    std::vector<Solid> solids = part.solids;
    for (auto const& child : part.children) {
        if (!child.isPlain())
            continue;
        auto own = subtreeSolids(child);
        solids.insert(solids.end(), own.begin(), own.end());
        if (child.inverse)
            for (auto const& solid : own)
                solids.push_back(solid.mirrored());
    }
    return solids;
}

PartSpec const* PartTree::parentOf(PartSpec const& part) const
{
    // at() throws for a part outside the indexed tree, copies included, since the address is the
    // key.
    return m_parents.at(&part);
}

int PartTree::depthOf(PartSpec const& part) const
{
    return m_depths.at(&part);
}

PartSpec const& PartTree::basePartOf(PartSpec const& part) const
{
    PartSpec const* current = &part;
    // The climb ends at the first plain part, or at the root if none is met.
    while (!current->isPlain() && parentOf(*current))
        current = parentOf(*current);
    return *current;
}

Framing const& PartTree::framingOf(PartSpec const& part) const
{
    return m_framings.at(&basePartOf(part));
}

std::vector<Solid> const& PartTree::pictureSolidsOf(PartSpec const& part) const
{
    return m_pictureSolids.at(&part);
}

std::vector<PartTree::Placement> PartTree::placementsIn(PartSpec const& parent, Camera const& camera) const
{
    std::vector<Placement> placements;
    Framing const& outer = framingOf(parent);
    for (auto const& child : parent.children) {
        if (!child.isPlain())
            continue;
        // The zoom rectangle comes from the two framings, the hit area from the child's solids.
        // For a mirrored child the hit area covers the child alone, without its twin.
        Placement placement { &child, outer.placementOf(camera, framingOf(child)), outer.boxOf(camera, subtreeSolids(child)) };
        placements.push_back(placement);
    }
    // Neighbouring parts overlap on some views (an arm before the trunk);
    // their tap areas must not, so an overlap is split at its middle along
    // its narrower side.
    for (std::size_t i = 0; i < placements.size(); ++i) {
        for (std::size_t j = i + 1; j < placements.size(); ++j) {
            // These are references, so later pairs compare the rectangles as already cut.
            ContentRect& a = placements[i].hitarea;
            ContentRect& b = placements[j].hitarea;
            double overlapX = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
            double overlapY = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
            // Areas that only touch have an overlap of 0 and stay as they are.
            if (overlapX <= 0 || overlapY <= 0)
                continue;
            auto split = [](ContentRect& first, ContentRect& second, bool horizontal) {
                if (horizontal) {
                    // Spans 0 to 60 and 50 to 100 overlap from 50 to 60, so the cut is at 55: the
                    // left one becomes 55 wide, the right one starts at 55 and is 45 wide.
                    double middle = (std::max(first.x, second.x) + std::min(first.x + first.width, second.x + second.width)) / 2;
                    bool firstLeft = first.x + first.width / 2 <= second.x + second.width / 2;
                    ContentRect& left = firstLeft ? first : second;
                    ContentRect& right = firstLeft ? second : first;
                    // The far edge must be read before x moves, or the width would be measured
                    // from the wrong place.
                    double rightEdge = right.x + right.width;
                    left.width = std::max(1.0, middle - left.x);
                    right.x = middle;
                    right.width = std::max(1.0, rightEdge - middle);
                } else {
                    double middle = (std::max(first.y, second.y) + std::min(first.y + first.height, second.y + second.height)) / 2;
                    bool firstTop = first.y + first.height / 2 <= second.y + second.height / 2;
                    ContentRect& top = firstTop ? first : second;
                    ContentRect& bottom = firstTop ? second : first;
                    double bottomEdge = bottom.y + bottom.height;
                    top.height = std::max(1.0, middle - top.y);
                    bottom.y = middle;
                    bottom.height = std::max(1.0, bottomEdge - middle);
                }
            };
            split(a, b, overlapX <= overlapY);
        }
    }
    for (auto& placement : placements) {
        ContentRect& hit = placement.hitarea;
        // Stopping one unit short of the frame's edge leaves room for a right edge at least one
        // unit further on, and keeps the bounds of the next clamps in order.
        double left = std::clamp(hit.x, 0.0, Framing::contentWidth - 1);
        double top = std::clamp(hit.y, 0.0, Framing::contentHeight - 1);
        double right = std::clamp(hit.x + hit.width, left + 1, Framing::contentWidth);
        double bottom = std::clamp(hit.y + hit.height, top + 1, Framing::contentHeight);
        // The content file writes two decimals: round the edges, not the
        // sizes, so neighbours that touch do not overlap once written.
        auto cents = [](double v) { return std::round(v * 100) / 100; };
        // Edges 10.006 and 15.012 become 10.01 and 15.01. Rounding the width 5.006 to 5.01 instead
        // would end the area at 15.02, past a neighbour that starts at 15.01.
        left = cents(left);
        top = cents(top);
        right = cents(right);
        bottom = cents(bottom);
        hit = { left, top, right - left, bottom - top };
    }
    return placements;
}
