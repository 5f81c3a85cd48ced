#pragma once

#include "platform/graphics/CGGeometry.h"

#include <array>
#include <memory>
#include <vector>

class XMLNode;

// The geometric choice of neighbouring parts: four slots around the part on
// screen, each taken by the candidate nearest along its axis that overlaps
// the part across it.
struct NeighbourSlot {
    std::shared_ptr<XMLNode> part;
    // Farther than 1000 points no part counts as a neighbour.
    float distance { 1000 };
    // The taker's centre along the slot's axis; -1 while none.
    float position { -1 };
};

enum NeighbourSlotIndex { NeighbourTop, NeighbourBottom, NeighbourLeft, NeighbourRight };
using NeighbourSlots = std::array<NeighbourSlot, 4>;

struct NeighbourCandidate {
    std::shared_ptr<XMLNode> part;
    CGRect hitRectangle;
};

// Offers each candidate, in order, first to the top or bottom slot, then to
// the left or right one. A candidate from `container` (the part's own) may
// displace one from elsewhere; the reverse never happens.
void placeNeighbourCandidates(NeighbourSlots& slots, CGRect subject, const std::shared_ptr<XMLNode>& container, const std::vector<NeighbourCandidate>& candidates);
