#pragma once

// What a solid is made of decides its colour: each layer of the atlas shows
// one tissue, so a layer reads as its own picture at a glance.
enum class Tissue {
    Skin,
    Muscle,
    Bone,
    Nerve,
    Cartilage,
    MapRegion, // flat legend colour of the I/O map, picked by the solid's index
    ColoredMuscle, // muscle groups in legend colours, drawn see-through
};

struct TissueColour {
    double r { 0 };
    double g { 0 };
    double b { 0 };
    double alpha { 1 };
};

TissueColour colourOfTissue(Tissue tissue, int index);
int legendColourCount();
