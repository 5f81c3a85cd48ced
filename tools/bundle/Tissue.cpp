/*
 * Maps a tissue, and for two kinds also an index, to an RGBA colour. Fixed tissues ignore the
 * index; map regions and coloured muscles share one palette.
 */
#include "Tissue.h"

#include <array>

namespace {

// The legend palette is shared with "Legends.png", so a map region can be
// looked up on the legend by colour.
constexpr std::array<TissueColour, 8> legendPalette { {
    { 0.90, 0.30, 0.25, 1 },
    { 0.25, 0.55, 0.90, 1 },
    { 0.30, 0.75, 0.35, 1 },
    { 0.95, 0.75, 0.20, 1 },
    { 0.65, 0.40, 0.85, 1 },
    { 0.20, 0.80, 0.80, 1 },
    { 0.95, 0.50, 0.75, 1 },
    { 0.60, 0.60, 0.60, 1 },
} };

}

TissueColour colourOfTissue(Tissue tissue, int index)
{
    switch (tissue) {
    case Tissue::Skin:
        return { 0.93, 0.74, 0.62, 1 };
    case Tissue::Muscle:
        return { 0.78, 0.22, 0.20, 1 };
    case Tissue::Bone:
        return { 0.93, 0.90, 0.78, 1 };
    case Tissue::Nerve:
        return { 0.98, 0.86, 0.18, 0.85 };
    case Tissue::Cartilage:
        return { 0.62, 0.78, 0.92, 1 };
    case Tissue::MapRegion:
        // The index wraps around the eight colours, so 9 picks entry 1. The unsigned cast keeps a
        // negative index in range: -1 picks entry 7.
        return legendPalette[static_cast<unsigned>(index) % legendPalette.size()];
    case Tissue::ColoredMuscle: {
        TissueColour colour = legendPalette[static_cast<unsigned>(index) % legendPalette.size()];
        colour.alpha = 0.7;
        return colour;
    }
    }
    // Reached only for a value outside the enumerators; gives opaque black.
    return {};
}

int legendColourCount() { return static_cast<int>(legendPalette.size()); }
